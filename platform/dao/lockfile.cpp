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

// How a lock file is born: with its database's mode and group where the
// database is the user's own, as the engine gives a journal, so that every
// account that may open the database may take its lock, whoever made it
// first. Beside another account's database (which may have any mode at all)
// or one not there yet it takes its folder's sharing (the folder's read and
// write bits, its group when set-group-ID).
fs::Birth birthBeside(const fs::Folder& folder, const QString& databaseName, fs::LockKind kind) {
    struct stat like {};
    const bool found = folder.look(databaseName, like);
    like.st_mode = (like.st_mode & ~mode_t(07777)) | (like.st_mode & 0666) | S_IRUSR | S_IWUSR;
    return fs::Birth::replacing(found ? &like : nullptr, fs::Birth::shared()).held(kind);
}

constexpr int kNotOurs = -2;

// Whether the file at `name` has a name elsewhere, looked at through an open
// that reads nothing of it (O_PATH) and never follows a link; errno kept.
bool secondNamed(const fs::Folder& folder, const QString& name) {
    const int error = errno;
    const int fd = ::openat(folder.fd(), QFile::encodeName(name).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const bool linked = fd >= 0 && fs::checkOpened(fd, folder.fd(), {.nonBlocking = true}) == fs::kOtherName;
    if (fd >= 0) ::close(fd);
    errno = error;
    return linked;
}

// Opens the lock file without ever following a link: made new (born with its
// mode and held), or the one that is there, for reading and writing where
// this account may (byte-range emulations of flock on network file systems
// lock exclusively only through a descriptor open for writing). -1 with
// errno when there is none and none can be made; kNotOurs for a link, a file
// of another kind or a file with a second name at its name (errno telling
// which: kOtherName for the last).
int openLockFile(const fs::Folder& folder, const QString& name, const QString& databaseName, fs::LockKind kind,
                 bool make) {
    if (!folder.valid()) {
        const int error = folder.error();
        errno = error ? error : ENOENT;
        return error == ELOOP || error == ENOTDIR ? kNotOurs : -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Where nothing may be made, the one there or none (EROFS).
        int fd = make ? folder.createNew(fs::oneName(name), birthBeside(folder, databaseName, kind)) : -1;
        if (!make) errno = EROFS;
        if (fd >= 0) return fd;
        const int madeError = errno;
        if (madeError == EWOULDBLOCK) continue;
        fd = folder.openExisting(name);
        if (fd >= 0) return fd;
        // A file this account may not open at all is looked at without
        // opening it: one with a second name is refused as such, whatever
        // its mode says of this account (a co-worker's own file linked here).
        if ((errno == EACCES || errno == EPERM) && secondNamed(folder, name)) {
            errno = fs::kOtherName;
            return kNotOurs;
        }
        if (errno == ELOOP || errno == EISDIR || errno == EINVAL || errno == ENXIO || errno == EMLINK) return kNotOurs;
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

LockFile::LockFile(LockFile&& other) noexcept
    : m_fd(other.m_fd), m_folder(std::move(other.m_folder)), m_name(std::move(other.m_name)) {
    other.m_fd = -1;
}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_folder = std::move(other.m_folder);
        m_name = std::move(other.m_name);
        other.m_fd = -1;
    }
    return *this;
}

LockFile LockFile::acquire(const QString& databasePath, bool exclusive, bool readOnly) {
    // The database's folder, opened once: the lock file is reached only through it.
    const fs::Folder folder = fs::Folder::open(QFileInfo(databasePath).absolutePath(), fs::Kind::AsFound);
    return acquire(folder, databasePath, exclusive, readOnly);
}

LockFile LockFile::acquire(const fs::Folder& databaseFolder, const QString& databasePath, bool exclusive,
                           bool readOnly) {
    // A handle of the lock's own on the same folder, kept to remove the file.
    // A lock file is the program's own whatever folder it lies in: never met
    // through a link nor under a second name, as in a shared folder.
    // Nothing is made in the programs' own folder.
    const bool make = databaseFolder.kind() != fs::Kind::Program;
    fs::Folder folder = databaseFolder.asShared();
    LockFile lock;
    const QString named = DBEngine::lockFilePath(databasePath);
    const QFileInfo database(databasePath);
    const QString name = QFileInfo(named).fileName();
    const QByteArray n = QFile::encodeName(name);
    const fs::LockKind kind = exclusive ? fs::LockKind::Exclusive : fs::LockKind::Shared;
    for (int attempt = 0;; ++attempt) {
        const int fd = openLockFile(folder, name, database.fileName(), kind, make);
        if (fd == kNotOurs) throw refusedFileError(named, errno);
        if (fd < 0) {
            // A reader in a folder it may only read (the program folder's
            // definitions) goes without: nobody can write there either.
            if (readOnly && (errno == EACCES || errno == EROFS || errno == EPERM)) return lock;
            throw jetErrorOnFile(jet::CannotOpenFile, databasePath, databasePath);
        }
        // A shared lock meets an exclusive one for a moment while the last
        // holder removes the file: it waits that moment out, and only an
        // exclusive holder still there after it is "in use".
        const int error = fs::takeLock(fd, kind, exclusive ? std::chrono::milliseconds(0) : kLeavingWait);
        if (error != 0) {
            ::close(fd);
            if (error == EWOULDBLOCK) throw jetErrorOnFile(jet::DatabaseInUse, databasePath, databasePath);
            throw jetErrorOnFile(jet::CannotOpenFile, databasePath, databasePath);
        }
        // Its last holder removed the file between the open and the lock: the
        // lock is taken again on the file the name leads to now.
        if (!fs::stillNamed(fd, folder.fd(), n.constData())) {
            ::close(fd);
            // Others keep removing it as fast as it is made: the database is
            // in use, rather than held through a name that is gone.
            if (attempt == 100) throw jetErrorOnFile(jet::DatabaseInUse, databasePath, databasePath);
            continue;
        }
        lock.m_fd = fd;
        lock.m_folder = std::move(folder);
        lock.m_name = name;
        return lock;
    }
}

void LockFile::release() {
    if (m_fd < 0) return;
    // The last holder removes the lock file: a finished use leaves nothing
    // beside the database. It is removed while held exclusively, so that
    // whoever opened it meanwhile finds the name gone and takes a new one.
    const QByteArray n = QFile::encodeName(m_name);
    if (!m_name.isEmpty() && fs::takeLock(m_fd, fs::LockKind::Exclusive) == 0 && fs::stillNamed(m_fd, m_folder.fd(), n.constData()))
        ::unlinkat(m_folder.fd(), n.constData(), 0);
    ::close(m_fd);  // closing the last descriptor of the open drops its lock
    m_fd = -1;
}

}  // namespace dao::detail
