// The one open of an existing entry, and the wait for an entry another
// account made a moment ago and is still giving its mode.

#include "platform/fs/internal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace fs {

namespace {

// How young an entry just made is (kYoungWait: how long an open waits for it).
constexpr time_t kYoungSeconds = 2;
// What all the waits for young entries of one process may take together: a
// co-worker who keeps many files young makes a start wait this long at most,
// not this long a file; once it is spent, such an entry is refused at once.
constexpr auto kYoungBudget = std::chrono::milliseconds(1000);
constexpr auto kYoungStep = std::chrono::milliseconds(5);

std::atomic<long long>& youngSpent() {
    static std::atomic<long long> spent{0};
    return spent;
}

}  // namespace

bool waitForYoung() {
    const long long step = kYoungStep.count();
    if (youngSpent().fetch_add(step) + step > kYoungBudget.count()) {
        youngSpent().fetch_sub(step);
        return false;
    }
    std::this_thread::sleep_for(kYoungStep);
    return true;
}

// Whether the entry `name` is a plain file (or a folder, `folder`) made or
// given a name a moment ago (of another account, for `ofOther`).
bool young(int dirfd, const char* name, bool ofOther, bool folder) {
    struct stat st {};
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
    if (ofOther && st.st_uid == ::geteuid()) return false;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_ctim.tv_sec <= kYoungSeconds && now.tv_sec >= st.st_ctim.tv_sec;
}

int openChecked(int dirfd, const QByteArray& n, int flags, bool folderToo, bool follow, bool severalNames) {
    const bool blocking = (flags & O_NONBLOCK) == 0;
    flags &= ~(O_TRUNC | O_CREAT | O_EXCL);
    const int noFollow = follow ? 0 : O_NOFOLLOW;
    int fd = ::openat(dirfd, n.constData(), flags | noFollow | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 && errno == EISDIR && folderToo)
        fd = ::openat(dirfd, n.constData(), O_RDONLY | O_DIRECTORY | noFollow | O_CLOEXEC);
    if (fd < 0) return -1;
    Accept accept;
    accept.folder = folderToo;
    accept.severalNames = follow || severalNames;
    accept.nonBlocking = !blocking;
    if (const int refusal = checkOpened(fd, dirfd, accept); refusal != 0) {
        retryClose(fd);
        errno = refusal;
        return -1;
    }
    return fd;
}

int checkOpened(int fd, int dirfd, const Accept& accept) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return accept.folder ? 0 : EISDIR;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if (!accept.severalNames && !ofOneName(fd, dirfd, st)) return kOtherName;
    if (!accept.nonBlocking) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    }
    return 0;
}

std::chrono::milliseconds youngWaitLeft() {
    return std::chrono::milliseconds(std::max(0LL, kYoungBudget.count() - youngSpent().load()));
}
void resetYoungWaits() { youngSpent().store(0); }

bool waitForYoungFile(const Folder& folder, const QString& name, bool ofOther) {
    if (!folder.valid()) return false;
    const QByteArray n = nameOf(name);
    struct stat st {};
    if (::fstatat(folder.fd(), n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!young(folder.fd(), n.constData(), ofOther)) return false;
    atStep("young.waiting", folder.pathOf(name));
    return waitForYoung();
}

int Folder::openExisting(const QString& name, Use use, bool* writable) const {
    const QByteArray n = nameOf(name);
    if (const int error = refusalOf(m_fd, n)) {
        errno = error;
        return -1;
    }
    const bool folderToo = use == Use::Entry;
    const bool follow = follows();
    // The program's folder is read as it is, never written.
    if (m_kind == Kind::Program && use == Use::Write) {
        errno = EROFS;
        return -1;
    }
    const int first = use == Use::Write                                 ? O_WRONLY
                      : use == Use::Update && m_kind != Kind::Program ? O_RDWR
                                                                        : O_RDONLY;
    const auto until = std::chrono::steady_clock::now() + kYoungWait;
    for (;;) {
        const auto open = [&](int flags) {
            if (m_kind != Kind::Own) return openChecked(m_fd, n, flags, folderToo, follow);
            return openByRule(n, [&](int dirfd, const QByteArray& last) {
                return openChecked(dirfd, last, flags, folderToo, false, true);
            });
        };
        int fd = open(first);
        bool forWriting = fd >= 0 && first != O_RDONLY;
        if (fd < 0 && first == O_RDWR && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            fd = open(O_RDONLY);
            // A folder is opened for reading only, as it always is.
        }
        if (fd >= 0) {
            if (writable) {
                struct stat st {};
                *writable = forWriting && ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
            }
            return fd;
        }
        // Refused as a file not yet moded, or as one with a second name for
        // the moment a rename by link takes: waited out while it is young.
        const int error = errno;
        if (follow || (error != EACCES && error != kOtherName) || std::chrono::steady_clock::now() >= until) {
            errno = error;
            return -1;
        }
        atStep("open.refused", pathOf(name));
        if (!young(m_fd, n.constData(), error == EACCES)) {
            // Gone from its name meanwhile (a second name of a moment, and
            // the file's last holder removed it since): opened again, to be
            // told as gone or as the file there now, never as one linked.
            struct stat since {};
            if (::fstatat(m_fd, n.constData(), &since, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) continue;
            errno = error;
            return -1;
        }
        if (!waitForYoung()) {
            errno = error;
            return -1;
        }
    }
}

}  // namespace fs
