#include "platform/dao/lockfile.h"

#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao::detail {

namespace {

// A lock file made here takes its database's mode and group, as the engine
// gives a journal: every account that may open the database (the
// workstations of a network folder) may take its lock, whoever made it first.
void likeDatabase(int fd, const QByteArray& databasePath) {
    struct stat database {};
    if (::stat(databasePath.constData(), &database) != 0) return;
    struct stat own {};
    if (::fstat(fd, &own) == 0 && own.st_gid != database.st_gid) (void)::fchown(fd, uid_t(-1), database.st_gid);
    (void)::fchmod(fd, database.st_mode & 0666);
}

int openLockFile(const QByteArray& path, const QByteArray& databasePath, bool create) {
    int fd = create ? ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
    if (fd >= 0) {
        likeDatabase(fd, databasePath);
        return fd;
    }
    fd = ::open(path.constData(), O_RDWR | (create ? O_CREAT : 0) | O_CLOEXEC, 0666);
    if (fd < 0) fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    return fd;
}

int lockWithoutWaiting(int fd, bool exclusive) {
    int rc;
    do {
        rc = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

}  // namespace

LockFile::~LockFile() { release(); }

LockFile::LockFile(LockFile&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

LockFile LockFile::acquire(const QString& databasePath, bool exclusive, bool readOnly) {
    LockFile lock;
    // A shared read-only open leaves no lock file behind: the definitions
    // databases are only ever read, often from a folder the user may not
    // write. It shares the lock of a file that is there, so an exclusive
    // open still waits for it.
    const bool create = exclusive || !readOnly;
    const int fd =
        openLockFile(QFile::encodeName(DBEngine::lockFilePath(databasePath)), QFile::encodeName(databasePath), create);
    if (fd < 0) {
        if (readOnly) return lock;
        throw jetError(jet::CannotOpenFile, databasePath);
    }
    const int error = lockWithoutWaiting(fd, exclusive);
    if (error != 0) {
        ::close(fd);
        if (error == EWOULDBLOCK) throw jetError(jet::DatabaseInUse, databasePath);
        throw jetError(jet::CannotOpenFile, databasePath);
    }
    lock.m_fd = fd;
    return lock;
}

void LockFile::release() {
    if (m_fd < 0) return;
    ::close(m_fd);  // closing the last descriptor of the open drops its lock
    m_fd = -1;
}

}  // namespace dao::detail
