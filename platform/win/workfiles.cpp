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

// An entry of a folder opened to be held or to be found free: never through
// a link. For reading and writing where this account may (a lock on a network
// file system is exclusive only through a descriptor open for writing), for
// reading otherwise.
int abrirEntrada(const fs::Folder& carpeta, const QString& nombre) {
    const int fd = carpeta.openEntry(nombre, O_RDWR);
    if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) return fd;
    return carpeta.openEntry(nombre, O_RDONLY);
}

}  // namespace

QString workFileTemplate(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + workNameTemplate(info.fileName());
}

QString workNameTemplate(const QString& name) { return kMarca + QStringLiteral("XXXXXX~") + name; }

bool isWorkFileName(const QString& fileName) {
    static const QRegularExpression marca(QStringLiteral("^~GQ130-[A-Za-z0-9]{6}~."));
    return marca.match(fileName).hasMatch();
}

WorkFileHold::WorkFileHold(const QString& path) : m_name(QFileInfo(path).fileName()) {
    const fs::Folder carpeta = fs::Folder::open(QFileInfo(path).absolutePath());
    m_fd = abrirEntrada(carpeta, m_name);
    if (m_fd >= 0 && fs::takeLock(m_fd, fs::LockKind::Exclusive) != 0) release();
}

WorkFileHold WorkFileHold::create(const fs::Folder& folder, const QString& forName) {
    WorkFileHold h;
    QString nombre;
    // Locked before it has a name: a tidy never finds it unheld.
    const int fd = folder.createUniquePrepared(workNameTemplate(forName), &nombre, [](int nuevo) {
        const int error = fs::takeLock(nuevo, fs::LockKind::Exclusive);
        errno = error;
        return error == 0;
    });
    if (fd < 0) return h;
    h.m_fd = fd;
    h.m_name = nombre;
    return h;
}

WorkFileHold::~WorkFileHold() { release(); }

WorkFileHold::WorkFileHold(WorkFileHold&& other) noexcept : m_fd(other.m_fd), m_name(std::move(other.m_name)) {
    other.m_fd = -1;
}

WorkFileHold& WorkFileHold::operator=(WorkFileHold&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_name = std::move(other.m_name);
        other.m_fd = -1;
    }
    return *this;
}

void WorkFileHold::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

int removeStaleWorkFiles(const QString& folder) { return removeStaleWorkFiles(fs::Folder::open(folder)); }

// A work file and what a database engine made beside it (its journal, its
// lock file) share the mark and its six characters: while any of them is held
// (the engine holds the lock file of a database it has open), all of them stay.
// So does every one of them while one of them cannot be opened or locked: a
// file another account holds may be one this account is not allowed to open.
int removeStaleWorkFiles(const fs::Folder& folder) {
    if (!folder.valid()) return 0;
    struct Taken {
        QString name;
        int fd;  // -1 for a link: removed as a link, never opened
    };
    std::vector<Taken> taken;
    QSet<QString> held;
    for (const QString& name : folder.names()) {
        if (!isWorkFileName(name)) continue;
        const QString mark = name.left(kMarcaEntera);
        struct stat st {};
        if (!folder.look(name, st)) continue;
        if (S_ISLNK(st.st_mode)) {
            taken.push_back({name, -1});
            continue;
        }
        const int fd = abrirEntrada(folder, name);
        if (fd < 0 || fs::takeLock(fd, fs::LockKind::Exclusive) != 0 || !fs::stillNamed(fd, folder.fd(), QFile::encodeName(name).constData())) {
            if (fd >= 0) ::close(fd);
            held.insert(mark);
            continue;
        }
        taken.push_back({name, fd});
    }
    int removed = 0;
    // Removed while held, so that nobody takes one up in between.
    for (const Taken& t : taken) {
        if (!held.contains(t.name.left(kMarcaEntera)) &&
            (t.fd < 0 || fs::stillNamed(t.fd, folder.fd(), QFile::encodeName(t.name).constData())))
            removed += folder.remove(t.name) ? 1 : 0;
        if (t.fd >= 0) ::close(t.fd);
    }
    return removed;
}

void syncFolderOf(const QString& path) { fs::Folder::open(QFileInfo(path).absolutePath()).sync(); }

}  // namespace win
