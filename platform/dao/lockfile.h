#pragma once

#include "platform/fs/sharedfolder.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace dao::detail {

// The use of a database between processes, held as a lock on its side lock
// file (see DBEngine), taken through the one lock layer (platform/fs). flock()
// locks belong to the open file, so two opens in one process exclude each
// other just as two processes do, and closing one open never drops the lock
// of another. The last holder to let go removes the lock file: a finished use
// leaves nothing beside the database.
//
// The lock file lies in a folder other accounts may write: it is reached only
// through the database folder's open handle, never through a link, made, opened
// and removed there. A new one is born with its database's mode and group
// (made without a name, moded and locked on its descriptor, then linked in),
// so that no other account ever meets it with a narrower mode; where the file
// system makes that a step of its own, an open refused in that moment waits
// it out. A link, another kind of file or a file with a second name at its
// name is refused (3051, its description naming the file as not the program's:
// notProgramFileError), and nothing is made or changed anywhere.
class LockFile {
public:
    LockFile() = default;
    ~LockFile();
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock. A shared lock waits a moment for a last holder that is
    // removing the file (it holds it exclusively while it does); then, as an
    // exclusive lock at once, it raises 3356 when another open really stands
    // in the way. 3051 when the lock file cannot be made or is not the
    // program's. A read-only open makes the lock file as any other open does;
    // only where the folder does not let it (a program folder only read) does
    // it go without one, sharing one that is there.
    static LockFile acquire(const QString& databasePath, bool exclusive, bool readOnly);
    // The same in the database's folder the caller holds open (the engine's
    // connection): the lock file is made, opened and removed there, whatever
    // becomes of the folder's path; `databasePath` names the files in errors.
    static LockFile acquire(const fs::Folder& folder, const QString& databasePath, bool exclusive, bool readOnly);

    void release();
    bool held() const { return m_fd >= 0; }

    // How long a shared open waits for a last holder on its way out.
    static constexpr std::chrono::milliseconds kLeavingWait{500};

private:

    int m_fd = -1;
    fs::Folder m_folder;  // the database's folder, open
    QString m_name;       // the lock file's name there, removed by its last holder
};

}  // namespace dao::detail

namespace dao {

// The use of a database held without opening it: what the start-up tidy
// holds exclusively while it settles what an interrupted operation left.
using DatabaseUse = detail::LockFile;

}  // namespace dao
