#include "platform/dao/vfs.h"

#include "platform/fs/sharedfolder.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <type_traits>
#include <sys/stat.h>
#include <unistd.h>

namespace dao::detail {

namespace {

constexpr char kHeld[] = "/proc/self/fd/";

// The file the layer refused last on this thread, and why: kOtherName for a
// file with a name elsewhere, EINVAL or ELOOP for any other.
struct Refused {
    QString name;
    int error = 0;
};
Refused& refused() {
    thread_local Refused last;
    return last;
}

// The file the layer is opening on this thread, while SQLite's open of it
// runs: the system call below applies its rules to that name alone.
struct Opening {
    const char* name;
    bool hostile;  // in a folder others may write
    bool mainDb;
    mutable bool closedToThis = false;  // found another account's, closed to this one
};
thread_local const Opening* opening = nullptr;

using OpenCall = int (*)(const char*, int, int);
using StatCall = int (*)(const char*, struct stat*);
using AccessCall = int (*)(const char*, int);
using UnlinkCall = int (*)(const char*);
using ReadlinkCall = ssize_t (*)(const char*, char*, size_t);
OpenCall plainOpen = nullptr;
StatCall plainStat = nullptr;
StatCall plainLstat = nullptr;
AccessCall plainAccess = nullptr;
UnlinkCall plainUnlink = nullptr;
ReadlinkCall plainReadlink = nullptr;

// A name through a held folder ("/proc/self/fd/N/rest"): the folder's
// descriptor and the rest ("." for the folder itself). Such a name is never
// given to the kernel: it is worked on through the descriptor itself (the
// *at calls), so that the engine's files are the held folder's whatever
// /proc is (missing in a container, or another file system mounted there).
struct Held {
    int fd = -1;
    const char* rest = nullptr;
};

Held held(const char* name) {
    Held h;
    h.fd = fs::heldDescriptor(name, &h.rest);
    return h;
}

int heldOpen(const char* name, int flags, int mode) {
    const Held h = held(name);
    return h.fd < 0 ? plainOpen(name, flags, mode) : ::openat(h.fd, h.rest, flags, mode);
}
int heldStat(const char* name, struct stat* st) {
    const Held h = held(name);
    return h.fd < 0 ? plainStat(name, st) : ::fstatat(h.fd, h.rest, st, 0);
}
int heldLstat(const char* name, struct stat* st) {
    const Held h = held(name);
    return h.fd < 0 ? plainLstat(name, st) : ::fstatat(h.fd, h.rest, st, AT_SYMLINK_NOFOLLOW);
}
int heldAccess(const char* name, int mode) {
    const Held h = held(name);
    return h.fd < 0 ? plainAccess(name, mode) : ::faccessat(h.fd, h.rest, mode, 0);
}
int heldUnlink(const char* name) {
    const Held h = held(name);
    return h.fd < 0 ? plainUnlink(name) : ::unlinkat(h.fd, h.rest, 0);
}
ssize_t heldReadlink(const char* name, char* out, size_t size) {
    const Held h = held(name);
    return h.fd < 0 ? plainReadlink(name, out, size) : ::readlinkat(h.fd, h.rest, out, size);
}

// What the file layer's one look (fs::checkOpened) finds of the file open
// on `fd` at `name`: 0 for a plain file (of one name, where `oneName`), made
// blocking; else kOtherName or EINVAL. The names the file system or a birth
// keep beside it in its held folder are not counted as a second name.
int lookAtOpened(int fd, const char* name, bool oneName) {
    fs::Accept accept;
    accept.severalNames = !oneName;
    // Only the folder the name is directly in holds such names.
    const Held h = held(name);
    const int dirfd = h.fd >= 0 && !std::strchr(h.rest, '/') ? h.fd : -1;
    const int refusal = fs::checkOpened(fd, dirfd, accept);
    return refusal == 0 || refusal == fs::kOtherName ? refusal : EINVAL;
}

int refuse(const char* name, int error) {
    refused() = {QFile::decodeName(name), error};
    errno = error == fs::kOtherName ? EINVAL : error;
    return -1;
}

// A file the layer's open found closed to this account and of another
// account (a journal it left), as the engine was given it, and its owner.
struct Closed {
    QString name;
    uid_t owner = 0;
};
Closed& closedFile() {
    thread_local Closed closed;
    return closed;
}

// The engine makes a file (the journal, at a transaction's first write) with
// O_CREAT under the process's umask and gives it its mode a moment later: a
// kill in between would leave a file of this account's alone that locks the
// others out. It is born final instead: made without a name where it can be
// (else under a private name), given the mode and group of the database it
// goes with where that database is the user's own (another account's, or
// another file: the folder's sharing), and only then linked in at
// its name without replacing (fs::Folder::createNew). -1 with errno; EEXIST
// when another process's file took the name first. Nothing is synced here:
// the engine syncs the journal and then the folder at the journal's first
// sync, after this birth, as it does for a journal it made itself, so the
// name given here reaches the disk before the database is written.
int bornFinal(const Held& h) {
    fs::Folder folder = fs::Folder::open(QString::fromLatin1(kHeld) + QString::number(h.fd), fs::Kind::AsFound);
    if (!folder.valid()) {
        errno = folder.error() ? folder.error() : EBADF;
        return -1;
    }
    static constexpr char kJournal[] = "-journal";
    const size_t n = std::strlen(h.rest);
    fs::Birth birth = fs::Birth::shared();
    if (n > sizeof kJournal - 1 && std::strcmp(h.rest + n - (sizeof kJournal - 1), kJournal) == 0) {
        const std::string database(h.rest, n - (sizeof kJournal - 1));
        struct stat st {};
        if (::fstatat(h.fd, database.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) birth = fs::Birth::replacing(&st, birth);
    }
    const QString name = QFile::decodeName(h.rest);
    const int fd = folder.createNew(fs::oneName(name), birth);
    if (fd >= 0) fs::atStep("dao.born", folder.pathOf(name));
    return fd;
}

// The layer's own file at a name, made as bornFinal makes it where the
// engine asks for it to be made and nothing is there. A new database in a
// folder nobody else writes is made as the engine makes it (its files are
// read as the installer leaves them).
int openOrMake(const char* name, int flags, int mode, const Opening& o) {
    const Held h = held(name);
    if (!(flags & O_CREAT) || h.fd < 0 || (o.mainDb && !o.hostile)) return heldOpen(name, flags, mode);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::openat(h.fd, h.rest, flags & ~(O_CREAT | O_EXCL), mode);
        if (fd >= 0 || errno != ENOENT) return fd;
        const int born = bornFinal(h);
        if (born >= 0 || errno != EEXIST) return born;
    }
    errno = EEXIST;
    return -1;
}

// The unix layer's "open": for the layer's own file, the open itself is the
// look. Never blocking, never through a link where others write, and what
// was opened is a plain file (of one name, for a journal where others write),
// or it is closed at once and refused. A file of the engine's beside its
// database that another account left closed to this one is kept, with its
// owner, for the error that names them (takeClosed), and not opened
// read-only in its place: its writer would only fail later.
int guardedOpen(const char* name, int flags, int mode) {
    const Opening* o = opening;
    if (!o || std::strcmp(name, o->name) != 0) return heldOpen(name, flags, mode);
    if (o->closedToThis) {
        errno = EACCES;
        return -1;
    }
    const int fd = openOrMake(name, flags | O_NONBLOCK | O_CLOEXEC | (o->hostile ? O_NOFOLLOW : 0), mode, *o);
    if (fd < 0) {
        // A link where none is followed, a pipe without a reader or a socket.
        if (errno == ELOOP || errno == ENXIO) return refuse(name, errno);
        if ((errno == EACCES || errno == EPERM) && !o->mainDb) {
            const int error = errno;
            struct stat st {};
            if (heldLstat(name, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != ::geteuid()) {
                closedFile() = {QFile::decodeName(name), st.st_uid};
                o->closedToThis = true;
            }
            errno = error;
        }
        return -1;
    }
    if (const int refusal = lookAtOpened(fd, name, o->hostile && !o->mainDb); refusal != 0) {
        ::close(fd);
        return refuse(name, refusal);
    }
    return fd;
}

int openChecked(sqlite3_vfs* vfs, sqlite3_filename zName, sqlite3_file* file, int flags, int* outFlags) {
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if (!zName) return base->xOpen(base, zName, file, flags, outFlags);
    refused() = Refused();
    closedFile() = Closed();
    const QString name = QFile::decodeName(zName);
    const Opening here{zName, othersWrite(name), (flags & SQLITE_OPEN_MAIN_DB) != 0};
    fs::atStep("dao.open", name);
    const Opening* outer = std::exchange(opening, &here);
    const int rc = base->xOpen(base, zName, file, flags, outFlags);
    opening = outer;
    if (rc != SQLITE_OK && !refused().name.isEmpty()) file->pMethods = nullptr;
    return rc;
}

// A name through a held folder stays as it is: SQLite's own layer would
// follow the descriptor's link back to a path name. As SQLite's own layer
// does (its opens never follow a link), a link at the database's name is
// resolved here, so that the journal lies beside the file itself and not
// beside a second name of it; only where others do not write (there a link
// is refused by the open).
int fullPathname(sqlite3_vfs* vfs, const char* zPath, int nOut, char* zOut) {
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if (std::strncmp(zPath, kHeld, sizeof kHeld - 1) != 0) return base->xFullPathname(base, zPath, nOut, zOut);
    QByteArray path(zPath);
    const QByteArray folder = QFile::encodeName(heldFolderPrefix(QFile::decodeName(path)));
    for (int links = 0; !folder.isEmpty() && links < 40; ++links) {
        struct stat st {};
        if (heldLstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode) || othersWrite(QFile::decodeName(path))) break;
        char target[4096];
        const ssize_t n = heldReadlink(path.constData(), target, sizeof target - 1);
        if (n <= 0) return SQLITE_CANTOPEN;
        const QByteArray to(target, int(n));
        // A link to another folder: the user's own, reached by its name.
        if (to.contains('/')) {
            const QByteArray resolved = to.startsWith('/') ? to : folder + to;
            return base->xFullPathname(base, resolved.constData(), nOut, zOut);
        }
        path = folder + to;
    }
    if (path.size() + 1 > nOut) return SQLITE_CANTOPEN;
    std::memcpy(zOut, path.constData(), size_t(path.size()) + 1);
    return SQLITE_OK;
}

// Empties the journal `name` in place: opened as the engine opens it,
// truncated and written through. What SQLite's truncating journal mode does
// at the end of a transaction; an empty journal is not hot.
bool emptyInPlace(const char* name) {
    const bool hostile = othersWrite(QFile::decodeName(name));
    const int fd = heldOpen(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC | (hostile ? O_NOFOLLOW : 0), 0);
    if (fd < 0) return false;
    // The sync stands where the engine's removal of the journal would have
    // stood, as the engine's truncating mode syncs its emptied journal: the
    // database's pages are on the disk by now, and a journal whose emptying
    // a power cut lost would be found hot at the next open and played back
    // over the committed transaction. The one sync this layer adds to a
    // transaction, and only where the journal is another account's that
    // cannot be removed.
    const bool done = lookAtOpened(fd, name, hostile) == 0 && ::ftruncate(fd, 0) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return done;
}

// A journal is removed at the end of every transaction and of every roll-back
// of one left hot. In a sticky folder another account's journal cannot be
// removed: it is emptied in place instead, under the same lock.
int deleteChecked(sqlite3_vfs* vfs, const char* zPath, int dirSync) {
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    const int rc = base->xDelete(base, zPath, dirSync);
    if (rc != SQLITE_IOERR_DELETE) return rc;
    static constexpr char kJournal[] = "-journal";
    const size_t n = std::strlen(zPath);
    if (n < sizeof kJournal || std::strcmp(zPath + n - (sizeof kJournal - 1), kJournal) != 0) return rc;
    return emptyInPlace(zPath) ? SQLITE_OK : rc;
}

sqlite3_vfs* registered() {
    static sqlite3_vfs vfs;
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        vfs = *base;
        vfs.pNext = nullptr;
        vfs.zName = "gq130";
        vfs.pAppData = base;
        vfs.xOpen = openChecked;
        vfs.xFullPathname = fullPathname;
        vfs.xDelete = deleteChecked;
        // The call is the unix layer's for the whole process: it stays as it
        // was for every open but the one this layer is making on its thread.
        // The calls that take a name, so that a name through a held folder
        // is the held folder's: every open of this process's unix layer
        // (SQLite's own connections alike, where such a name means the same).
        const auto replace = [base](const char* call, auto& plain, auto ours) {
            plain = reinterpret_cast<std::remove_reference_t<decltype(plain)>>(base->xGetSystemCall(base, call));
            if (plain) base->xSetSystemCall(base, call, reinterpret_cast<sqlite3_syscall_ptr>(ours));
        };
        replace("open", plainOpen, &guardedOpen);
        replace("stat", plainStat, &heldStat);
        replace("lstat", plainLstat, &heldLstat);
        replace("access", plainAccess, &heldAccess);
        replace("unlink", plainUnlink, &heldUnlink);
        replace("readlink", plainReadlink, &heldReadlink);
        sqlite3_vfs_register(&vfs, 0);
    });
    return &vfs;
}

}  // namespace

const char* vfsName() { return registered()->zName; }

QString takeRefused(int* error) {
    const Refused last = std::exchange(refused(), Refused());
    if (error) *error = last.error;
    return last.name;
}

bool takeClosed(QString& name, uid_t& owner) {
    Closed closed = std::exchange(closedFile(), Closed());
    if (closed.name.isEmpty()) return false;
    name = closed.name;
    owner = closed.owner;
    return true;
}

QString heldFolderPrefix(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const Held h = held(name.constData());
    if (h.fd < 0 || std::strcmp(h.rest, ".") == 0) return QString();
    return QFile::decodeName(name.left(int(h.rest - name.constData())));
}

bool othersWrite(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (const Held h = held(name.constData()); h.fd >= 0) return fs::othersMayWrite(h.fd);
    // A path named anew: its folder taken as it is found, as every folder is.
    return fs::Folder::open(QFileInfo(path).absolutePath(), fs::Kind::AsFound).kind() != fs::Kind::Own;
}

QString shownName(const QString& engineName, const QString& enginePath, const QString& shownPath) {
    const QString engineFolder = enginePath.left(enginePath.lastIndexOf(QLatin1Char('/')) + 1);
    if (engineFolder.isEmpty() || !engineName.startsWith(engineFolder)) return engineName;
    const QString shownFolder = shownPath.left(shownPath.lastIndexOf(QLatin1Char('/')) + 1);
    return shownFolder + engineName.mid(engineFolder.size());
}

}  // namespace dao::detail
