#pragma once

#include "platform/dao/database.h"

#include <QString>
#include <memory>

namespace dao {

// The engine's root: opens and creates databases. It keeps no state of its
// own beyond its settings, so every owner may make its own.
//
// Use between processes: beside each database lies a lock file (its name with
// the extension ".ldb"), held through the one lock layer (platform/fs). Every
// open, read-only ones included where the folder lets them make the file,
// holds a shared lock on it for as long as the database stays open; an
// exclusive open takes the lock exclusively without waiting. So an exclusive
// open fails (3356) while anyone else has the database open, and while it
// lasts every other open fails (3356) too. A shared open waits a moment for a
// last holder that is removing the file. The last open to let go removes the
// lock file while it still holds it exclusively, and an open that locked a
// file whose name was removed meanwhile locks the file the name leads to now.
// The programs remove a lock file only that way; a lock file removed by hand
// or by a co-worker while held leaves its holders on a file nobody else can
// find, and the next open makes a new one: what a lock relies on is that
// nobody but its last holder removes the name.
class DBEngine {
public:
    // The path of the lock file that goes with a database.
    static QString lockFilePath(const QString& databasePath);
    // The path to give the engine for a database named in a statement (an
    // ATTACH): a path through a folder the caller holds ("/proc/self/fd/N/name")
    // as it is, any other with its folder's own path, so that the engine is
    // not stopped by a link above the folder.
    static QString enginePath(const QString& databasePath);

    // Opens an existing database. The connection opens the database's folder
    // once (the path's links resolved then) and holds it for its life; the
    // engine is given the database through that handle ("/proc/self/fd/N/
    // name"), so its journal and its lock file are made, used and removed in
    // the folder held, whatever is done afterwards to the names above it. A
    // path the caller gives through a folder it holds itself
    // ("/proc/self/fd/N/name", fs::Folder::throughHandle) is one like any
    // other; errors name the files by the path the caller gave (errorFile).
    // In a folder another account may write (judged from the folder held),
    // never through a link: a link or another kind of file at its name, its
    // journal's or its lock file's is refused (notProgramFileError). Failures:
    // 3024 missing file, 3343 not a database, 3356 in use as described above,
    // 3051 cannot be opened (unfinishedWriteError: another account's
    // workstation must start once to take back a write it left).
    std::shared_ptr<Database> OpenDatabase(const QString& path, bool exclusive = false,
                                           bool readOnly = false, const QString& connect = QString()) const;
    // Writes a copy of the database as one consistent moment of it into
    // `target` (made or overwritten): the source is opened shared and
    // read-only (a journal left hot by a writer that died is settled first)
    // and its bytes are copied inside a read transaction, so the copy holds
    // every committed transaction whole and nothing of one under way.
    // Failures as OpenDatabase; 3051 when the target cannot be written, 3026
    // (naming the target) when its disk has no room for the copy.
    // The source is read through a descriptor opened without following a
    // link: a link, another kind of file or a file with a second name at its
    // name is refused as none of the program's.
    void SnapshotDatabase(const QString& source, const QString& target) const;
    // The same into a file the caller made and holds open (written from its
    // start); no room for the copy is 3026 naming no file, for the caller to
    // name its target.
    void SnapshotDatabase(const QString& source, int target) const;
    // Makes a new empty database (it must not exist) and opens it exclusively.
    std::shared_ptr<Database> CreateDatabase(const QString& path) const;
    // Kept for the callers that gave the engine time after each statement:
    // SQLite writes through at commit, so there is nothing to do.
    void Idle() const {}

    // How long a statement waits for another process's write to end before it
    // fails with 3218; the wait is told to the busy observer (busywait.h),
    // which may end it sooner.
    int busyTimeoutMs() const { return m_busyTimeoutMs; }
    void setBusyTimeoutMs(int ms) { m_busyTimeoutMs = ms; }

private:
    int m_busyTimeoutMs = 5000;
};

// The programs' own folder, as its administrator installed it: the programs
// only read it, whatever its mode. A database there opened read-only is
// opened as the program's (fs::Kind::Program): no lock file is made beside it
// (one that is there is shared), nothing of the engine's is written there (a
// journal left hot there is not rolled back). A process-wide setting that
// each program makes once at its start (none: no folder is the programs').
void setProgramFolder(const QString& path);

}  // namespace dao
