#pragma once

// The file layer's own helpers, shared by its sources: nothing here is part
// of its contract (sharedfolder.h is), and nothing outside platform/fs
// includes this header.

#include "platform/fs/sharedfolder.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

constexpr mode_t kReadWrite = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr mode_t kFolderBits = S_ISGID | S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t kOwnFile = S_IRUSR | S_IWUSR;
constexpr mode_t kOwnFolder = S_IRWXU;

inline QByteArray nameOf(const QString& name) { return QFile::encodeName(name); }

// A name of one level: no separators, not "." nor "..", never empty.
inline bool plainName(const QByteArray& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/');
}

// Why `name` cannot be reached in the folder open on `dirfd`: EBADF when the
// folder is not open, EINVAL for a name that is not of one level; else 0.
inline int refusalOf(int dirfd, const QByteArray& name) {
    if (dirfd < 0) return EBADF;
    return plainName(name) ? 0 : EINVAL;
}

inline int retryClose(int fd) {
    // close() is not retried on EINTR: on Linux the descriptor is gone anyway.
    return fd >= 0 ? ::close(fd) : 0;
}

inline bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether an error of a link or a rename says the file system cannot do it
// at all (as opposed to this name, this file or this moment).
inline bool cannotHere(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// Whether the layer behaves as on a file system without `what` (lacks()).
bool lacking(unsigned what);

// Names and the names of others (names.cpp).
// The names in the open folder `fd`, without "." and "..": listed through a
// second open of the folder itself, with its own place in the listing, so
// that two listings never share one (nor move the caller's).
QList<QByteArray> listNames(int fd);
// The name a network file system gives a removed name of a file still open
// through it, kept until the file is closed: FUSE's ".fuse_hidden…", an NFS
// client's ".nfs…". Never the programs' nor anybody's to tidy.
bool hiddenTwinName(const QByteArray& name);
// The open file's attributes as the file system has them now: a network
// file system's client shows what was done through a descriptor (a mode, a
// link, a removed name) a moment later, even through that descriptor. Read
// where a plain fstat shows something a check would refuse.
bool freshStat(int fd, struct stat& st);
// Whether the file open on `fd`, found in the open folder `dirfd` (-1: not
// known), has no name but one: the count is read fresh, and of
// what stays the names in that very folder that are the file system's or the
// birth's own are not counted: the hidden twins kept for a name removed while
// open, and the private name of a birth that gives the file its name by a
// second one (met in that moment by any other open, which must not take it
// for a foreign file). A name anywhere else (a hard link planted in another
// folder) counts. `st` is the file as read.
bool ofOneName(int fd, int dirfd, struct stat& st);
// `pattern` with its "XXXXXX" replaced by six random letters or digits.
QString withPattern(const QString& pattern);
// The private names a birth is made under before it has its own: the
// owner's alone and held until renamed in, so the tidy (removeLeftovers)
// removes one only once its maker is gone. A file where the file system
// cannot make one without a name; a folder always, as ".~XXXXXX~dir" beside
// its hold ".~XXXXXX~new".
const QString kUnbornFile = QStringLiteral(".~XXXXXX~new");
// Whether `name` (the entry `st`) is such a private name.
bool unbornName(const QString& name, const struct stat& st);
// A folder is born beside a private file of the same six characters, held
// from before the folder exists until the folder has its own name: one group
// for the tidy, which keeps the folder while the file is held.
QString unbornGroup(const QString& name);
QString holdOfUnbornFolder(const QString& name);

// The walk and the rule for links (pathwalk.cpp).
// Opens the folder `name` in `dirfd` (AT_FDCWD: a path), following a link
// there or not.
int openFolderAt(int dirfd, const QByteArray& name, bool follow);
// The error of a failed open of a folder: a link at the name is told as such
// (O_DIRECTORY|O_NOFOLLOW meets it with ENOTDIR).
int folderOpenError(int dirfd, const char* name);

// `path` made absolute (from the current folder) without reading it as text:
// "." levels and doubled separators go, ".." stays, a step of the walk (after
// a link it leads where the kernel leads, not back to the level written
// before it).
QString absoluteAsWritten(const QString& path);

// Opens (opens.cpp).
// How long an open waits for an entry just made whose maker is still giving
// it its mode (where the file system makes that a step of its own), and how
// young such an entry is.
constexpr auto kYoungWait = std::chrono::milliseconds(500);
// Whether the entry `name` is a plain file (or a folder, `folder`) made or
// given a name a moment ago (of another account, for `ofOther`).
bool young(int dirfd, const char* name, bool ofOther, bool folder = false);
// One step of a wait for a young entry, taken from the process's budget:
// false (and no wait) once the budget is spent.
bool waitForYoung();
// The one open of an entry of a folder: never blocking on a pipe or a
// device, only a plain file (or, with `folderToo`, a folder); where `follow`
// is not given never through a link and only a file of one name. The
// descriptor is left blocking only when the caller did not ask otherwise and
// the file is a plain one.
int openChecked(int dirfd, const QByteArray& n, int flags, bool folderToo, bool follow = false, bool severalNames = false);

// Births (births.cpp).
// Lets a private file this birth holds go: its name removed while it still
// leads to it, then closed; errno as it was.
void dropHeldUnborn(int dirfd, int fd, const QByteArray& name);

// Renames (renames.cpp).
// The program's folder is read as it is: nothing in it is renamed, removed
// or given a name (EROFS, false then).
bool writableKinds(const Folder& a, const Folder& b);

// The account database (accounts.cpp).
// Whether the group `gid` has no account but this one: a user-private
// group (named as this account is, as such groups are made, with no member
// but this account and no other account's primary group). Unknown groups
// have others, and so does every group to root, whose folders are judged by
// their bits alone (the stricter reading). Read once per account and group.
bool privateGroup(gid_t gid);

}  // namespace fs
