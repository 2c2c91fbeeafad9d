#pragma once

#include <QByteArray>
#include <QString>

namespace dao::detail {

// The use of a database between processes, held as a lock on its side lock
// file (see DBEngine). flock() locks belong to the open file, so two opens in
// one process exclude each other just as two processes do, and closing one
// open never drops the lock of another. The last holder to let go removes the
// lock file: a finished use leaves nothing beside the database.
class LockFile {
public:
    LockFile() = default;
    ~LockFile();
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock without waiting. Raises 3356 when another open stands in
    // the way and 3051 when the lock file cannot be made. A shared read-only
    // open never makes a lock file: it shares one that exists, else goes
    // without (an exclusive read-only open makes one as any other open).
    static LockFile acquire(const QString& databasePath, bool exclusive, bool readOnly);

    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    QByteArray m_path;  // the lock file's name, removed by its last holder
};

}  // namespace dao::detail
