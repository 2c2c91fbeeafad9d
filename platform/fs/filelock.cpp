/*
 * Takes and drops flock() locks without ever blocking in the kernel: waiting is done by polling,
 * so a time limit can end it. Nothing is kept between calls; the lock lives with the caller's
 * descriptor. After a lock is taken, a separate comparison of device and inode tells whether the
 * name still leads to the locked file. When one is refused, the kernel's lock table can be
 * searched for another process holding it.
 */
#include "platform/fs/filelock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <string>
#include <vector>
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
        // Checked after the try, so a wait of zero still makes one attempt.
        if (std::chrono::steady_clock::now() >= until) return EWOULDBLOCK;
        std::this_thread::sleep_for(pause);
        // Sleeps run 50, 100, 200 up to 12800 microseconds, then stay at 20000.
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
    // A failure of either look, such as a name already removed, counts as no longer named.
    return ::fstat(fd, &open) == 0 && ::fstatat(dirfd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::optional<LockHolder> lockHolder(dev_t dev, ino_t ino) {
    constexpr int kBound = 4096;
    std::FILE* table = std::fopen("/proc/locks", "re");
    if (!table) return std::nullopt;
    // Read in pieces about as large as the entries looked at: the kernel
    // walks the table from its start again at every read.
    std::vector<char> buffer(size_t(kBound) * 64);
    // The stream uses this buffer until fclose, so the vector must outlive it.
    std::setvbuf(table, buffer.data(), _IOFBF, buffer.size());
    // "1: FLOCK  ADVISORY  WRITE 1234 08:02:56789 0 EOF"; a waiter's line
    // ("1: -> FLOCK ...") holds nothing.
    const pid_t self = ::getpid();
    std::optional<LockHolder> found;
    char line[512];
    for (int n = 0; n < kBound && !found && std::fgets(line, sizeof line, table); ++n) {
        if (std::strstr(line, "->")) continue;
        char kind[16], mode[16], access[16];
        long pid = 0;
        unsigned int major_ = 0, minor_ = 0;
        unsigned long long number = 0;
        // Device numbers are hexadecimal, the inode decimal; the skipped index is not counted
        // among the seven.
        if (std::sscanf(line, "%*d: %15s %15s %15s %ld %x:%x:%llu", kind, mode, access, &pid, &major_, &minor_,
                        &number) != 7)
            continue;
        if (pid <= 0 || pid == self || major_ != major(dev) || minor_ != minor(dev) || number != ino) continue;
        struct stat process {};
        const std::string where = "/proc/" + std::to_string(pid);
        // A holder that has exited since the read is passed over.
        if (::stat(where.c_str(), &process) != 0) continue;
        found = LockHolder{pid_t(pid), process.st_uid};
    }
    std::fclose(table);
    return found;
}

}  // namespace fs
