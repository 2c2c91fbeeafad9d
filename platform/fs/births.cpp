// The births of files: a new file has its mode, its hold and its contents
// before it has its name. Three roads, the first the file system allows:
// made without a name and linked in; made under a private name and renamed
// in without replacing (or given its name by a second name); made under its
// name and given its mode at once. And the sharing a birth in a shared folder
// is given.

#include "platform/fs/internal.h"

#include "platform/fs/filelock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

bool lendsMode(const struct stat& earlier) { return S_ISREG(earlier.st_mode) && earlier.st_uid == ::geteuid(); }

void dropHeldUnborn(int dirfd, int fd, const QByteArray& name) {
    const int error = errno;
    if (stillNamed(fd, dirfd, name.constData())) ::unlinkat(dirfd, name.constData(), 0);
    retryClose(fd);
    errno = error;
}

namespace {

// A second name `to` in `todir` for the file open on `fd` (made without a
// name): through the descriptor itself where the system lets this process
// (AT_EMPTY_PATH), else through its /proc path. ENOENT when neither can.
int linkOpenFile(int fd, int todir, const QByteArray& to) {
    if (::linkat(fd, "", todir, to.constData(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), todir, to.constData(), AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
}

// How many times a birth by a second name links its file in again after a
// co-worker took the new name away in the moment before the birth held the
// file there (see nameByLink): each time is a co-worker's whole open and
// release, not a measure of time.
constexpr int kRelinks = 100;

// Gives the file open on `fd` under its private name `unborn` in the folder
// `dirfd` the name `name` by a second name, and lets the private name go.
// A network file system keeps a name removed while the file is open through
// it as a hidden twin for as long as it stays open (so the file would show
// two names to every open): the file is opened again by its new name (the
// same file, never through a link), the birth's lock passed to that open, the
// private open closed, and only then the private name removed, while it
// still leads to the file.
//
// The lock passes without a moment unheld. Where a lock holds the file by
// whichever name it was opened (a local disk, NFS), two opens cannot both
// hold it exclusively: the private open's lock becomes shared (a change the
// system makes at once when nothing stands in its way), the new open takes a
// shared lock beside it, the private open goes, and the new open's lock
// becomes the one the birth asked for. Where a lock holds only what was
// opened through one name (a FUSE mount: its nodes are its names), the new
// name has no lock of its own from its link to the new open's lock: a tidy
// that meets it then finds its private name held (removeLeftovers judges a
// file by all its names), and a co-worker that opened it there and let it go
// as its last holder removes the name: the file is linked in again. A name
// that leads to another file by then, or a file held at its new name by
// another open, is taken: the name is left to it (EEXIST).
//
// The open by the new name, `fd` closed (-1); -1 with errno otherwise
// (EEXIST: the name is taken, or was taken from under it; EOPNOTSUPP: no
// second name can be made here; EBUSY: taken away too many times), `fd` left
// open and held as it was unless it was closed already (-1 then).
int nameByLink(int dirfd, int& fd, const QByteArray& unborn, const QByteArray& name, const std::optional<LockKind>& lock) {
    struct stat own {}, named {};
    if (::fstat(fd, &own) != 0) return -1;
    for (int round = 0; round < kRelinks; ++round) {
        // Its private name must still be its own to be linked in again.
        if (round > 0 && !stillNamed(fd, dirfd, unborn.constData())) break;
        if (::linkat(dirfd, unborn.constData(), dirfd, name.constData(), 0) != 0) {
            if (errno != EEXIST && (cannotHere(errno) || errno == EMLINK)) errno = EOPNOTSUPP;
            return -1;
        }
        // A file system that shows a second name as another file (an SFTP
        // mount: the birth's file still counts one name) gives no file its
        // name this way: the name just made goes, and the birth takes the
        // road of a file system without links.
        if (struct stat counted {}; freshStat(fd, counted) && counted.st_nlink < 2) {
            ::unlinkat(dirfd, name.constData(), 0);
            errno = EOPNOTSUPP;
            return -1;
        }
        int at = -1;
        // The birth's own hold as it was, where it still has its open.
        const auto holdAgain = [&] {
            if (fd >= 0 && lock) takeLock(fd, *lock);
        };
        const auto undo = [&](int error) {
            retryClose(at);
            // The new name goes only while it still leads to this file.
            struct stat there {};
            if (::fstatat(dirfd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(there, own))
                ::unlinkat(dirfd, name.constData(), 0);
            holdAgain();
            errno = error;
            return -1;
        };
        const auto taken = [&] {
            retryClose(at);
            holdAgain();
            errno = EEXIST;
            return -1;
        };
        atStep("create.linked", QFile::decodeName(name));
        at = ::openat(dirfd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (at < 0 && errno == ENOENT) continue;
        if (at < 0 && (errno == ELOOP || errno == ENXIO)) return taken();
        if (at < 0) return undo(errno);
        if (::fstat(at, &named) != 0) return undo(errno);
        if (!sameFile(own, named)) return taken();
        const int flags = ::fcntl(at, F_GETFL);
        if (flags < 0 || ::fcntl(at, F_SETFL, flags & ~O_NONBLOCK) != 0) return undo(errno);
        if (lock) {
            int error = takeLock(fd, LockKind::Shared);
            // Held by another open at its new name for longer than a tidy
            // holds what it takes: the name is its.
            if (error == 0) error = takeLock(at, LockKind::Shared, std::chrono::milliseconds(500));
            if (error == EWOULDBLOCK) return taken();
            if (error != 0) return undo(error);
            // Removed by its last holder before this lock: linked in again.
            if (!stillNamed(at, dirfd, name.constData())) {
                retryClose(at);
                holdAgain();
                continue;
            }
            atStep("create.handover", QFile::decodeName(name));
        }
        retryClose(fd);
        fd = -1;
        atStep("create.closed", QFile::decodeName(name));
        if (stillNamed(at, dirfd, unborn.constData())) ::unlinkat(dirfd, unborn.constData(), 0);
        atStep("create.unlinked", QFile::decodeName(name));
        if (lock && *lock == LockKind::Exclusive) {
            // Held at its new name by another open meanwhile: the name is its.
            if (const int error = takeLock(at, LockKind::Exclusive, std::chrono::milliseconds(500)); error != 0)
                return error == EWOULDBLOCK ? taken() : undo(error);
        }
        return at;
    }
    errno = EBUSY;
    return -1;
}

}  // namespace

int Folder::createHeldUnborn(QString* made, bool folderHold, bool shared) const {
    const Names names = randomNames(kUnbornFile);
    // Its mode: the owner's alone, or, for a folder's birth in a shared
    // folder, the folder's sharing, so that any account's tidy may take the
    // two once the birth was cut short.
    const auto moded = [&](int fd) { return shared ? share(fd) : ::fchmod(fd, kOwnFile) == 0; };
    if (folderHold && !lacking(NoUnnamedFiles | NoHardLinks)) {
        const int fd = ::openat(m_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kOwnFile);
        if (fd >= 0 && takeLock(fd, LockKind::Exclusive) == 0 && moded(fd)) {
            for (int attempt = 0;; ++attempt) {
                const QString name = names(attempt);
                if (name.isEmpty()) break;
                const int error = linkOpenFile(fd, m_fd, nameOf(name));
                if (error == 0) {
                    if (made) *made = name;
                    return fd;
                }
                if (error != EEXIST) break;
            }
        }
        if (fd >= 0) retryClose(fd);
    }
    for (int attempt = 0;; ++attempt) {
        const QString name = names(attempt);
        if (name.isEmpty()) {
            errno = EEXIST;
            return -1;
        }
        const QByteArray n = nameOf(name);
        const int fd = ::openat(m_fd, n.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, kOwnFile);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        atStep("create.unborn", pathOf(name));
        // Another birth's tidy may have taken it between its making and this
        // lock: left to that tidy (it holds it, or has removed it), and
        // another name made.
        if (takeLock(fd, LockKind::Exclusive) != 0 || !stillNamed(fd, m_fd, n.constData())) {
            retryClose(fd);
            continue;
        }
        // The creation mask may have taken more; never less than the owner's.
        if (!moded(fd)) {
            if (errno == 0) errno = EPERM;
            dropHeldUnborn(m_fd, fd, n);
            return -1;
        }
        if (made) *made = name;
        return fd;
    }
}

bool Folder::giveMode(int fd, const Birth& birth) const {
    switch (birth.mode) {
    case Birth::Mode::Private: return ::fchmod(fd, kOwnFile) == 0;
    case Birth::Mode::Shared: return share(fd);
    case Birth::Mode::Like: {
        struct stat own {};
        // The group where this account may give it (it is one of its groups).
        if (::fstat(fd, &own) == 0 && own.st_gid != birth.like.st_gid) (void)::fchown(fd, uid_t(-1), birth.like.st_gid);
        return takeModeOf(fd, birth.like);
    }
    }
    return false;
}

int Folder::createNew(const Names& names, const Birth& birth, QString* made) const {
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    if (m_kind == Kind::Program) {
        errno = EROFS;
        return -1;
    }
    // Moded, held and filled: all that comes before a name.
    const auto prepare = [&](int fd) {
        if (!giveMode(fd, birth)) return false;
        if (birth.lock) {
            const int error = takeLock(fd, *birth.lock);
            if (error != 0) {
                errno = error;
                return false;
            }
        }
        return !birth.fill || birth.fill(fd);
    };
    const auto giveUp = [](int fd) {
        const int error = errno;
        retryClose(fd);
        errno = error;
        return -1;
    };

    // Without a name first, linked in once it is what it will be.
    if (!lacking(NoUnnamedFiles | NoHardLinks)) {
        const int fd = ::openat(m_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kOwnFile);
        if (fd >= 0) {
            if (!prepare(fd)) return giveUp(fd);
            for (int attempt = 0;; ++attempt) {
                const QString name = names(attempt);
                if (name.isEmpty()) {
                    errno = EEXIST;
                    return giveUp(fd);
                }
                const QByteArray n = nameOf(name);
                if (const int error = refusalOf(m_fd, n)) {
                    errno = error;
                    return giveUp(fd);
                }
                const int error = linkOpenFile(fd, m_fd, n);
                if (error == 0) {
                    if (made) *made = name;
                    return fd;
                }
                if (error == EEXIST) continue;
                // No link to a file without a name here (no /proc): made
                // under a private name instead.
                if (error == ENOENT || cannotHere(error)) break;
                errno = error;
                return giveUp(fd);
            }
            retryClose(fd);
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return -1;
        }
    }

    // Under a private name, held, then renamed in without replacing, or
    // given its name by a second name where it cannot be.
    if (!lacking(NoRenameNoReplace) || !lacking(NoHardLinks)) {
        // What a birth cut short left here.
        removeUnbornLeftovers();
        QString unborn;
        // Closed (-1) once the file is given its name by a second name.
        int fd = createHeldUnborn(&unborn);
        if (fd < 0) return -1;
        const QByteArray u = nameOf(unborn);
        const auto dropUnborn = [&] {
            dropHeldUnborn(m_fd, fd, u);
            return -1;
        };
        if (!prepare(fd)) return dropUnborn();
        bool renames = !lacking(NoRenameNoReplace);
        const bool links = !lacking(NoHardLinks);
        for (int attempt = 0;; ++attempt) {
            const QString name = names(attempt);
            if (name.isEmpty()) {
                errno = EEXIST;
                return dropUnborn();
            }
            const QByteArray n = nameOf(name);
            if (const int error = refusalOf(m_fd, n)) {
                errno = error;
                return dropUnborn();
            }
            if (renames) {
                if (::renameat2(m_fd, u.constData(), m_fd, n.constData(), RENAME_NOREPLACE) == 0) {
                    // Held as asked, or let go: the layer's own hold ends here.
                    if (birth.lock) {
                        if (*birth.lock == LockKind::Shared) takeLock(fd, LockKind::Shared);
                    } else {
                        dropLock(fd);
                    }
                    if (made) *made = name;
                    return fd;
                }
                if (errno == EEXIST) continue;
                if (!cannotHere(errno) || errno == EPERM) return dropUnborn();
                renames = false;
            }
            if (!links) break;
            atStep("rename.linking", pathOf(unborn));
            const int named = nameByLink(m_fd, fd, u, n, birth.lock);
            if (named >= 0) {
                if (made) *made = name;
                return named;
            }
            if (errno == EEXIST) continue;
            if (errno == EOPNOTSUPP) break;
            return dropUnborn();
        }
        dropUnborn();
    }

    // Neither: made under its name, given its mode at once. Whoever opens it
    // in that moment and is refused waits it out (openExisting); one that a
    // tidy took meanwhile (held, or gone from its name) is left to it.
    for (int attempt = 0;; ++attempt) {
        const QString name = names(attempt);
        if (name.isEmpty()) {
            errno = EEXIST;
            return -1;
        }
        const QByteArray n = nameOf(name);
        if (const int error = refusalOf(m_fd, n)) {
            errno = error;
            return -1;
        }
        mode_t bits = kOwnFile;
        struct stat folder {};
        if (birth.mode == Birth::Mode::Like) bits = birth.like.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
        else if (birth.mode == Birth::Mode::Shared && m_kind == Kind::Shared && !isScratch() && ::fstat(m_fd, &folder) == 0)
            bits = (folder.st_mode & kReadWrite) | kOwnFile;
        const int fd = ::openat(m_fd, n.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, bits);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        atStep("create.named", pathOf(name));
        if (!prepare(fd)) {
            const int error = errno;
            if (error != EWOULDBLOCK && stillNamed(fd, m_fd, n.constData())) ::unlinkat(m_fd, n.constData(), 0);
            retryClose(fd);
            if (error == EWOULDBLOCK) continue;
            errno = error;
            return -1;
        }
        if (!stillNamed(fd, m_fd, n.constData())) {
            retryClose(fd);
            continue;
        }
        if (made) *made = name;
        return fd;
    }
}

int Folder::createCopy(int from, const Names& names, const Birth& birth, QString* made) const {
    Birth copy = birth;
    copy.fill = [from, then = birth.fill](int fd) {
        return copyContents(from, fd) && (!then || then(fd)) && ::fsync(fd) == 0;
    };
    return createNew(names, copy, made);
}

bool Folder::isScratch() const {
    struct stat folder {};
    return m_fd >= 0 && ::fstat(m_fd, &folder) == 0 && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

bool Folder::share(int fd) const {
    struct stat own {}, folder {};
    if (m_fd < 0 || ::fstat(fd, &own) != 0 || ::fstat(m_fd, &folder) != 0) return false;
    // Only what this account made, and a file with no other name: never a
    // file of elsewhere reached through a name of ours.
    if (own.st_uid != ::geteuid() && !freshStat(fd, own)) return false;
    if (own.st_uid != ::geteuid() || (!S_ISDIR(own.st_mode) && (!S_ISREG(own.st_mode) || !ofOneName(fd, m_fd, own)))) {
        errno = EPERM;
        return false;
    }
    // An Own folder shares nothing, whatever its mode: the user's alone.
    const bool scratch = m_kind != Kind::Shared || ((folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH));
    // The group first: a change of owner or group clears the set-group-ID bit.
    if (!scratch && (folder.st_mode & S_ISGID) && own.st_gid != folder.st_gid) {
        if (::fchown(fd, uid_t(-1), folder.st_gid) != 0) return false;
    }
    mode_t mode;
    if (S_ISDIR(own.st_mode)) mode = scratch ? kOwnFolder : (folder.st_mode & kFolderBits);
    else mode = scratch ? kOwnFile : (folder.st_mode & kReadWrite);
    return ::fchmod(fd, mode) == 0;
}

}  // namespace fs
