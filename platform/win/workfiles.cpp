#include "platform/win/workfiles.h"

#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {
namespace {

const QString kMarca = QStringLiteral("~GQ130-");
constexpr int kMarcaEntera = 7 + 7;  // "~GQ130-" and "XXXXXX~"

}  // namespace

QString workFileTemplate(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + workNameTemplate(info.fileName());
}

QString workNameTemplate(const QString& name) { return kMarca + QStringLiteral("XXXXXX~") + name; }

fs::Names workNames(const QString& name) { return fs::randomNames(workNameTemplate(name)); }

bool isWorkFileName(const QString& fileName) {
    static const QRegularExpression marca(QStringLiteral("^~GQ130-[A-Za-z0-9]{6}~."));
    return marca.match(fileName).hasMatch();
}

WorkFileHold::WorkFileHold(const QString& path) : m_name(QFileInfo(path).fileName()) {
    m_folder = fs::Folder::open(QFileInfo(path).absolutePath(), fs::Kind::AsFound);
    m_fd = m_folder.openExisting(m_name, fs::Use::Entry);
    if (m_fd >= 0 && fs::takeLock(m_fd, fs::LockKind::Exclusive) != 0) release();
}

WorkFileHold WorkFileHold::create(const fs::Folder& folder, const QString& forName, fs::Birth birth) {
    WorkFileHold h;
    QString nombre;
    // Locked before it has a name: a tidy never finds it unheld.
    const int fd = folder.createNew(workNames(forName), birth.held(fs::LockKind::Exclusive), &nombre);
    if (fd < 0) return h;
    h.m_fd = fd;
    h.m_name = nombre;
    h.m_folder = folder.duplicate();
    return h;
}

WorkFileHold WorkFileHold::createCopy(const fs::Folder& folder, const QString& forName, int from, fs::Birth birth) {
    WorkFileHold h;
    QString nombre;
    const int fd =
        folder.createCopy(from, workNames(forName), birth.held(fs::LockKind::Exclusive), &nombre);
    if (fd < 0) return h;
    h.m_fd = fd;
    h.m_name = nombre;
    h.m_folder = folder.duplicate();
    return h;
}

WorkFileHold::~WorkFileHold() { release(); }

WorkFileHold::WorkFileHold(WorkFileHold&& other) noexcept
    : m_fd(other.m_fd), m_name(std::move(other.m_name)), m_folder(std::move(other.m_folder)) {
    other.m_fd = -1;
}

WorkFileHold& WorkFileHold::operator=(WorkFileHold&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_name = std::move(other.m_name);
        m_folder = std::move(other.m_folder);
        other.m_fd = -1;
    }
    return *this;
}

void WorkFileHold::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

int removeStaleWorkFiles(const QString& folder) {
    return removeStaleWorkFiles(fs::Folder::open(folder, fs::Kind::AsFound));
}

// A work file and what a database engine made beside it (its journal, its
// lock file) share the mark and its six characters: while any of them is held
// (the engine holds the lock file of a database it has open), all of them stay.
// So does every one of them while one of them cannot be opened or locked: a
// file another account holds may be one this account is not allowed to open.
int removeStaleWorkFiles(const fs::Folder& folder) {
    return folder.removeLeftovers([](const QString& name, const struct stat&) {
        return isWorkFileName(name) ? name.left(kMarcaEntera) : QString();
    });
}

void syncFolderOf(const QString& path) {
    fs::Folder::open(QFileInfo(path).absolutePath(), fs::Kind::AsFound).sync();
}

}  // namespace win
