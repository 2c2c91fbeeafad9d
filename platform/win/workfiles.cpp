#include "platform/win/workfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace win {
namespace {

const QString kMarca = QStringLiteral("~GQ130-");

int abrir(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

bool tomar(int fd, int modo) {
    int rc;
    do {
        rc = ::flock(fd, modo);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

}  // namespace

QString workFileTemplate(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + kMarca + QStringLiteral("XXXXXX~") + info.fileName();
}

bool isWorkFileName(const QString& fileName) {
    static const QRegularExpression marca(QStringLiteral("^~GQ130-[A-Za-z0-9]{6}~."));
    return marca.match(fileName).hasMatch();
}

WorkFileHold::WorkFileHold(const QString& path) : m_fd(abrir(path)) {
    if (m_fd >= 0) tomar(m_fd, LOCK_EX);
}

WorkFileHold::~WorkFileHold() {
    if (m_fd >= 0) ::close(m_fd);
}

// A work file and what a database engine made beside it (its journal, its
// lock file) share the mark and its six characters: while any of them is held
// (the engine holds the lock file of a database it has open), all of them stay.
int removeStaleWorkFiles(const QString& folder) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    struct Taken {
        QFileInfo info;
        int fd;
    };
    std::vector<Taken> taken;
    QSet<QString> held;
    for (const QFileInfo& e : entries) {
        if (!isWorkFileName(e.fileName())) continue;
        const QString mark = e.fileName().left(kMarca.size() + 7);
        const int fd = e.isSymLink() ? -1 : abrir(e.absoluteFilePath());
        if (fd >= 0 && !tomar(fd, LOCK_EX | LOCK_NB)) {
            ::close(fd);
            held.insert(mark);
            continue;
        }
        taken.push_back({e, fd});
    }
    int removed = 0;
    // Removed while held, so that nobody takes one up in between.
    for (const Taken& t : taken) {
        if (!held.contains(t.info.fileName().left(kMarca.size() + 7))) {
            const bool done = t.info.isDir() && !t.info.isSymLink() ? QDir(t.info.absoluteFilePath()).removeRecursively()
                                                                     : QFile::remove(t.info.absoluteFilePath());
            removed += done ? 1 : 0;
        }
        if (t.fd >= 0) ::close(t.fd);
    }
    return removed;
}

void syncFolderOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace win
