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

// The lock counts only while the name still leads to the file locked: the
// last holder of a lock file removes it when it lets go.
bool stillNamed(int fd, const QByteArray& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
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

LockFile::LockFile(LockFile&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path)) { other.m_fd = -1; }

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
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
    const QByteArray path = QFile::encodeName(DBEngine::lockFilePath(databasePath));
    const QByteArray database = QFile::encodeName(databasePath);
    for (int attempt = 0;; ++attempt) {
        const int fd = openLockFile(path, database, create);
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
        // Its last holder removed the file between the open and the lock: the
        // lock is taken again on the file the name leads to now.
        if (!stillNamed(fd, path)) {
            ::close(fd);
            if (!create && !QFile::exists(QFile::decodeName(path))) return lock;
            // Others keep removing it as fast as it is made: the database is
            // in use, rather than held through a name that is gone.
            if (attempt == 100) throw jetError(jet::DatabaseInUse, databasePath);
            continue;
        }
        lock.m_fd = fd;
        lock.m_path = path;
        return lock;
    }
}

void LockFile::release() {
    if (m_fd < 0) return;
    // The last holder removes the lock file: a finished use leaves nothing
    // beside the database. It is removed while held, so that whoever opened
    // it meanwhile finds the name gone and takes a new one.
    if (!m_path.isEmpty() && lockWithoutWaiting(m_fd, true) == 0 && stillNamed(m_fd, m_path))
        ::unlink(m_path.constData());
    ::close(m_fd);  // closing the last descriptor of the open drops its lock
    m_fd = -1;
}

}  // namespace dao::detail
