#pragma once

#include <QString>

#include <sys/types.h>

// The engine's own files (a database, its journal) are opened as the
// program's other files are: only a plain file is ever opened, an open never
// waits on a pipe or a device put at one of those names, and in a folder
// another account may write a link is never followed and a journal with a
// second name is refused. SQLite's open flags cannot say so, so every
// connection opens through a thin file-system layer of its own over SQLite's
// default one (the documented sqlite3_vfs interface):
//
// - The open itself decides, with no look before it: the layer sets the
//   unix layer's "open" system call (its documented xSetSystemCall) to one
//   that, for the file the layer is opening on this thread, opens without
//   blocking (O_NONBLOCK) and, in a folder others may write, without
//   following a link (O_NOFOLLOW), checks what it opened (fstat), and only
//   then clears O_NONBLOCK. Anything but a plain file (a journal with a
//   second name, in such a folder) is refused with SQLITE_CANTOPEN, and the
//   name refused is kept for the error that names it. The call stays as it
//   was for every open that is not the layer's (another connection of the
//   process on SQLite's own layer).
// - A database is named to the engine through its folder's open handle
//   ("/proc/self/fd/N/name", see DBEngine): the layer keeps such a name as it
//   is (SQLite's own layer would turn the handle back into the folder's path
//   name), and never hands it to the kernel: the unix layer's calls that take
//   a name (open, stat, lstat, access, unlink, readlink) are replaced too, and
//   work on such a name through the folder's descriptor (openat, fstatat...).
//   So the database, its journal and the folder synced are the held folder's
//   entries whatever /proc is (not mounted, or another file system put there
//   whose links lead elsewhere), and whatever is done meanwhile to the names
//   above it.
// - A file the engine makes (its journal, at a transaction's first write) is
//   born with its final mode and group: where the engine opens it with
//   O_CREAT and nothing is at the name, the layer makes it without a name (or
//   under a private one), gives it its database's mode and group (another
//   file: the folder's sharing) and only then links it in without replacing
//   (fs::Folder::createNew). SQLite would make it under the process's umask
//   and mode it a moment later: a kill in between left a journal closed to
//   the other accounts. (A new database in a folder nobody else writes is
//   made as the engine makes it.) One another account left closed to this one is kept
//   with its owner for the error that names them (takeClosed).
// - A journal its maker's account alone may remove (another account's, in a
//   sticky folder) is, once rolled back or committed, emptied in place where
//   it cannot be removed, as SQLite's own truncating journal mode ends a
//   transaction: an empty journal is never hot, so a workstation killed in a
//   write leaves nothing the next one of any account cannot recover from.
namespace dao::detail {

// The name of that layer, registered on first use (not as the default).
const char* vfsName();

// The file that layer refused last on this thread, taken once (empty when it
// refused nothing since it was last taken), as the engine was given it; in
// `error`, why: fs::kOtherName for a file with another name elsewhere (a hard
// link someone made to it), else a link or a file of another kind.
QString takeRefused(int* error = nullptr);

// The file of the engine's that the layer found closed to this account and
// of another account last on this thread (a journal another account left
// that this one may not open for writing), as the engine was given it, and
// its owner; taken once. False when there was none.
bool takeClosed(QString& name, uid_t& owner);

// Whether `path` lies in a folder another account may write, by the file
// layer's one rule (fs::othersMayWrite, the rule of Kind::AsFound): through
// a held folder ("/proc/self/fd/N/name") that folder's descriptor, else the
// folder the path leads to as it is found. A folder that cannot be opened
// counts as such.
bool othersWrite(const QString& path);

// The folder part of a path through a held folder ("/proc/self/fd/N/"), or
// empty for any other path.
QString heldFolderPrefix(const QString& path);

// `engineName`, a name the engine was given beside `enginePath`, as the
// caller knows it: the same name beside `shownPath` (the path the caller
// gave for the database, kept for its messages).
QString shownName(const QString& engineName, const QString& enginePath, const QString& shownPath);

}  // namespace dao::detail
