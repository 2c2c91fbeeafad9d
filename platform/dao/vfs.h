#pragma once

#include <QString>

// The engine's own files (a database, its journal) are opened as the
// program's other files are: only a plain file is ever opened, an open never
// waits on a pipe or a device put at one of those names, and in a folder
// another account may write a link is never followed and a journal with a
// second name is refused. SQLite's open flags cannot say so, so every
// connection opens through a thin file-system layer of its own over SQLite's
// default one (the documented sqlite3_vfs interface): its open looks at the
// name first without opening what is there (O_PATH, never blocking), hands a
// plain file on to the default layer, and makes sure afterwards that the name
// still leads to the file it looked at. Anything else is refused with
// SQLITE_CANTOPEN, and the name refused is kept for the error that names it.
namespace dao::detail {

// The name of that layer, registered on first use (not as the default).
const char* vfsName();

// The file that layer refused last on this thread, taken once (empty when it
// refused nothing since it was last taken).
QString takeRefused();

// Whether `path` lies where another account could put something at its
// names: its folder may be written by another account (or belongs to one),
// or a folder above it may be written by another account without the sticky
// bit keeping each one's entries its own, or belongs to another account.
// Conservative: a folder that cannot be looked at counts as such.
bool othersWrite(const QString& path);

}  // namespace dao::detail
