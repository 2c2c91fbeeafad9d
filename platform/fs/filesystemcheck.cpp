#include "platform/fs/filesystemcheck.h"

#include "platform/fs/filelock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace fs {

namespace {

// The private name a birth's file has before its own: what a start's tidy
// removes when nobody holds it.
const QString kCheckName = QStringLiteral(".~XXXXXX~new");

// An entry as the file system itself shows it now (not its client's cache).
bool fresh(int dirfd, const QByteArray& name, struct statx& sx) {
    return ::statx(dirfd, name.isEmpty() ? "" : name.constData(),
                   (name.isEmpty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW) | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS,
                   &sx) == 0;
}

bool sameFile(const struct statx& a, const struct statx& b) {
    return a.stx_dev_major == b.stx_dev_major && a.stx_dev_minor == b.stx_dev_minor && a.stx_ino == b.stx_ino;
}

// A group other than `shown` that this process may give its files: root any,
// another account one of its own groups; none when it has no other.
std::optional<gid_t> otherGroup(gid_t shown) {
    if (::geteuid() == 0) return shown == 0 ? gid_t(1) : gid_t(0);
    if (::getegid() != shown) return ::getegid();
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return std::nullopt;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[size_t(i)] != shown) return groups[size_t(i)];
    return std::nullopt;
}

// Whether a mode given to the open file `fd` is shown back as given.
bool keepsMode(int fd, mode_t mode) {
    struct statx sx {};
    return ::fchmod(fd, mode) == 0 && fresh(fd, {}, sx) && (sx.stx_mode & 07777) == mode;
}

// Whether another process's open of the file `name` of `dirfd` is refused
// the locks that `fd` holds: a POSIX record lock over the whole file and a
// flock() lock. The child only opens and asks (never waiting); one that has
// not answered within twenty seconds is ended, and proves nothing kept apart.
bool locksKeptApart(int dirfd, const QByteArray& name, int fd) {
    // Its flock() lock as the birth took it; a tidy of another start that
    // held it for a moment meanwhile leaves that lock unjudged.
    const bool held = takeLock(fd, LockKind::Exclusive) == 0;
    // The record lock of this open itself (another descriptor of this
    // process closed on the same file, a tidy's look, lets it stand).
    struct flock mine {};
    mine.l_type = F_WRLCK;
    mine.l_whence = SEEK_SET;
    int verbo = F_OFD_SETLK;
    if (::fcntl(fd, verbo, &mine) != 0) {
        if (errno != EINVAL) return errno == ENOLCK ? false : true;
        verbo = F_SETLK;
        if (::fcntl(fd, verbo, &mine) != 0) return errno == ENOLCK ? false : true;
    }
    const pid_t child = ::fork();
    if (child < 0) return true;  // nothing to ask with: no verdict
    if (child == 0) {
        // Only calls safe in a child of a threaded process.
        const int other = ::openat(dirfd, name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (other < 0) ::_exit(8);
        struct flock theirs {};
        theirs.l_type = F_WRLCK;
        theirs.l_whence = SEEK_SET;
        const bool posix = ::fcntl(other, F_SETLK, &theirs) == 0;
        const bool whole = ::flock(other, LOCK_EX | LOCK_NB) == 0;
        ::_exit((posix ? 1 : 0) | (whole ? 2 : 0));
    }
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; (done = ::waitpid(child, &status, WNOHANG)) == 0 && waited < 20000; waited += 5) {
        const struct timespec pause {0, 5 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return false;
    }
    mine.l_type = F_UNLCK;
    ::fcntl(fd, verbo, &mine);
    if (done < 0 || !WIFEXITED(status)) return true;
    // Opened and granted either lock: they are not kept apart. Not opened: no verdict.
    const int code = WEXITSTATUS(status);
    if (code == 8) return true;
    return (code & 1) == 0 && (!held || (code & 2) == 0);
}

}  // namespace

FileSystemCheck checkFileSystem(const Folder& folder) {
    FileSystemCheck check;
    if (!folder.valid()) {
        check.error = folder.error() ? folder.error() : EBADF;
        return check;
    }
    const int dirfd = folder.fd();
    const Names names = randomNames(kCheckName);
    QByteArray first;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        const QString name = names(attempt);
        if (name.isEmpty()) break;
        first = QFile::encodeName(name);
        fd = ::openat(dirfd, first.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        check.error = errno ? errno : EEXIST;
        return check;
    }
    const QString shown = folder.pathOf(QFile::decodeName(first));
    atStep("check.made", shown);
    // Held from the start, as a birth's private name is: a tidy leaves it.
    takeLock(fd, LockKind::Exclusive);
    atStep("check.held", shown);

    struct statx made {};
    if (fresh(fd, {}, made)) {
        // What this account makes is shown as its own, and a group given
        // to it as given.
        if (made.stx_uid != ::geteuid()) check.ownersShown = false;
        if (const std::optional<gid_t> group = otherGroup(made.stx_gid); group && ::fchown(fd, uid_t(-1), *group) == 0) {
            struct statx given {};
            if (fresh(fd, {}, given) && given.stx_gid != *group) check.ownersShown = false;
        }
        // Root may give the file another owner: shown, where owners are.
        if (check.ownersShown && ::geteuid() == 0 && ::fchown(fd, 1, uid_t(-1)) == 0) {
            struct statx given {};
            if (fresh(fd, {}, given) && given.stx_uid != 1) check.ownersShown = false;
        }
        check.modesKept = keepsMode(fd, 0600) && keepsMode(fd, 0660) && keepsMode(fd, 0640);
    }
    atStep("check.looked", shown);

    // A second name: the same file, counted twice, under both names.
    QByteArray second;
    if (!(lacks() & NoHardLinks)) {
        for (int attempt = 0;; ++attempt) {
            const QString name = names(attempt);
            if (name.isEmpty()) break;
            second = QFile::encodeName(name);
            if (::linkat(dirfd, first.constData(), dirfd, second.constData(), 0) == 0) break;
            const bool taken = errno == EEXIST;
            second.clear();
            if (!taken) break;  // no hard links here: the file layer does without them
        }
    }
    if (!second.isEmpty()) {
        atStep("check.linked", shown);
        struct statx open {}, byFirst {}, bySecond {};
        if (fresh(fd, {}, open) && fresh(dirfd, first, byFirst) && fresh(dirfd, second, bySecond))
            check.oneIdentity = sameFile(open, byFirst) && sameFile(byFirst, bySecond) && byFirst.stx_nlink == 2 &&
                                bySecond.stx_nlink == 2;
        // Not open through this name: removed at once, leaving no hidden twin.
        ::unlinkat(dirfd, second.constData(), 0);
        atStep("check.unlinked", shown);
    }
    check.locksApart = locksKeptApart(dirfd, first, fd);
    // Closed before its name goes, so that a network file system keeps no
    // hidden twin of it.
    ::close(fd);
    atStep("check.closed", shown);
    ::unlinkat(dirfd, first.constData(), 0);
    return check;
}

}  // namespace fs
