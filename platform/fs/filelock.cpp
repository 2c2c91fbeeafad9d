#include "platform/fs/filelock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace fs {

namespace {

int tryLock(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

}  // namespace

int takeLock(int fd, LockKind kind, std::chrono::milliseconds wait) {
    const int operation = kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH;
    const auto until = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        const int error = tryLock(fd, operation);
        if (error != EWOULDBLOCK) return error;
        if (std::chrono::steady_clock::now() >= until) return EWOULDBLOCK;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

void dropLock(int fd) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_UN);
    } while (rc != 0 && errno == EINTR);
}

bool stillNamed(int fd, int dirfd, const char* name) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(dirfd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace fs
