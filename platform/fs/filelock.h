#pragma once

#include <chrono>

#include <optional>

#include <sys/types.h>

// Every lock the programs take on a file between processes goes through here:
// a database's lock file, a workstation's slot, a work file or folder held
// while in use, a print run's folder. Locks are flock() locks: they belong to
// the open file, so two opens in one process exclude each other as two
// processes do, and closing one open never drops the lock of another.
//
// A lock is worth only as much as the name that leads to the locked file:
// whoever may remove that name (the last holder of a lock file, a co-worker in
// a shared folder) can make a second holder lock a second file of the same
// name. Whoever relies on a lock checks `stillNamed` after taking it.
//
// On a network file system flock() may be carried out with byte-range locks,
// which lock exclusively only through a descriptor open for writing: holds are
// opened for reading and writing wherever the folder lets them be. Some keep
// a lock with the name it was taken through (a FUSE file system's nodes are
// its names): opens of one file through two of its names do not exclude each
// other there, so a file is held through the name others open it by.
namespace fs {

enum class LockKind { Shared, Exclusive };

// Takes a lock on an open descriptor: at once, or retrying for at most `wait`.
// 0 when taken, EWOULDBLOCK when another open holds a lock in the way (after
// the wait), else the failing call's errno.
int takeLock(int fd, LockKind kind, std::chrono::milliseconds wait = std::chrono::milliseconds(0));

// Lets the lock of this open go while the descriptor stays open.
void dropLock(int fd);

// Whether `name` (relative to the folder `dirfd`, or a path with AT_FDCWD)
// still leads to the file open on `fd`, without following a link at the name.
bool stillNamed(int fd, int dirfd, const char* name);

// A process of this machine, other than this one, that holds a lock on the
// file `ino` of the file system `dev`, and its account: looked for in the
// kernel's table of locks, for naming whoever stands in the way of a refusal
// (never to decide who is alive). The table holds every process's locks and
// reading it grows with the square of its length, so it is read line by line
// and no further than its first few thousand entries. Nothing where the table
// cannot be read, where the holder is not among those entries, or where the
// lock was taken through another machine's client of a network file system:
// "nothing" says "not known", never "nobody".
struct LockHolder {
    pid_t pid = 0;
    uid_t uid = 0;
};
std::optional<LockHolder> lockHolder(dev_t dev, ino_t ino);

}  // namespace fs
