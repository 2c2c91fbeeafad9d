#include "platform/dao/lockfile.h"

#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/fs/filelock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao::detail {

namespace {

// A lock file made here takes its database's mode and group, as the engine
// gives a journal: every account that may open the database (the
// workstations of a network folder) may take its lock, whoever made it first.
// Beside a database not there yet it takes its folder's sharing (the
// folder's read and write bits, its group when set-group-ID). Only the file
// this process just made is changed, and only through its descriptor.
void shareAsItsDatabase(int fd, const QByteArray& databasePath) {
    struct stat like {};
    mode_t mode = 0;
    bool group = true;
    if (::lstat(databasePath.constData(), &like) == 0 && S_ISREG(like.st_mode)) {
        mode = like.st_mode & 0666;
    } else {
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(databasePath)).absolutePath());
        if (::stat(folder.constData(), &like) != 0 || !S_ISDIR(like.st_mode)) return;
        // The temporary folder's kind (sticky, open to all) shares nothing.
        if ((like.st_mode & S_ISVTX) && (like.st_mode & S_IWOTH)) return;
        mode = (like.st_mode & 0666) | S_IRUSR | S_IWUSR;
        group = (like.st_mode & S_ISGID) != 0;
    }
    struct stat own {};
    if (group && ::fstat(fd, &own) == 0 && own.st_gid != like.st_gid) (void)::fchown(fd, uid_t(-1), like.st_gid);
    (void)::fchmod(fd, mode | S_IRUSR | S_IWUSR);
}

constexpr int kNotOurs = -2;

// Opens the lock file without ever following a link: made new (then given
// its mode), or the one that is there, for reading and writing where this
// account may (byte-range emulations of flock on network file systems lock
// exclusively only through a descriptor open for writing). -1 with errno
// when there is none and none can be made; kNotOurs for a link or a file of
// another kind at its name.
int openLockFile(const QByteArray& path, const QByteArray& databasePath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            shareAsItsDatabase(fd, databasePath);
            return fd;
        }
        const int madeError = errno;
        fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
            ::close(fd);
            return kNotOurs;
        }
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO) return kNotOurs;
        // Gone between the two opens (its last holder let go): made again.
        if (errno == ENOENT && madeError == EEXIST) continue;
        if (errno == ENOENT) errno = madeError;
        return -1;
    }
    errno = EBUSY;
    return -1;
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
    const QString named = DBEngine::lockFilePath(databasePath);
    const QByteArray path = QFile::encodeName(named);
    const QByteArray database = QFile::encodeName(databasePath);
    for (int attempt = 0;; ++attempt) {
        const int fd = openLockFile(path, database);
        if (fd == kNotOurs) throw notProgramFileError(named);
        if (fd < 0) {
            // A reader in a folder it may only read (the program folder's
            // definitions) goes without: nobody can write there either.
            if (readOnly && (errno == EACCES || errno == EROFS || errno == EPERM)) return lock;
            throw jetErrorOnFile(jet::CannotOpenFile, databasePath, databasePath);
        }
        // A shared lock meets an exclusive one for a moment while the last
        // holder removes the file: it waits that moment out, and only an
        // exclusive holder still there after it is "in use".
        const int error = fs::takeLock(fd, exclusive ? fs::LockKind::Exclusive : fs::LockKind::Shared,
                                       exclusive ? std::chrono::milliseconds(0) : kLeavingWait);
        if (error != 0) {
            ::close(fd);
            if (error == EWOULDBLOCK) throw jetErrorOnFile(jet::DatabaseInUse, databasePath, databasePath);
            throw jetErrorOnFile(jet::CannotOpenFile, databasePath, databasePath);
        }
        // Its last holder removed the file between the open and the lock: the
        // lock is taken again on the file the name leads to now.
        if (!fs::stillNamed(fd, AT_FDCWD, path.constData())) {
            ::close(fd);
            // Others keep removing it as fast as it is made: the database is
            // in use, rather than held through a name that is gone.
            if (attempt == 100) throw jetErrorOnFile(jet::DatabaseInUse, databasePath, databasePath);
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
    // beside the database. It is removed while held exclusively, so that
    // whoever opened it meanwhile finds the name gone and takes a new one.
    if (!m_path.isEmpty() && fs::takeLock(m_fd, fs::LockKind::Exclusive) == 0 &&
        fs::stillNamed(m_fd, AT_FDCWD, m_path.constData()))
        ::unlink(m_path.constData());
    ::close(m_fd);  // closing the last descriptor of the open drops its lock
    m_fd = -1;
}

}  // namespace dao::detail
