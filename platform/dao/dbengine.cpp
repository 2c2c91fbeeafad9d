#include "platform/dao/dbengine.h"

#include "platform/dao/connection.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/jetfunctions.h"
#include "platform/dao/vfs.h"
#include "platform/vb/error.h"

#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

QString DBEngine::lockFilePath(const QString& databasePath) {
    const QFileInfo info(databasePath);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? databasePath : databasePath.left(databasePath.size() - suffix.size() - 1);
    return base + QStringLiteral(".ldb");
}

// The file's name itself is never followed (SQLITE_OPEN_NOFOLLOW).
QString DBEngine::enginePath(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? path : folder + QLatin1Char('/') + info.fileName();
}

namespace {

void run(detail::Connection& c, const char* sql) {
    detail::Lease lease = c.prepare(QString::fromUtf8(sql));
    while (lease.step()) {
    }
}

// The database, the journal and the lock file beside it must be plain files
// (or absent): a link put at one of those names in a folder others write is
// refused with its name before anything is opened or made there. A folder
// another account may write, or below one (detail::othersWrite): there no
// link at a database's names is followed. The program's own folder and the
// user's own folders may hold links the user or the installer made; a pipe or
// a device at those names is refused everywhere.
using detail::othersWrite;

void refuseForeign(const QString& path) {
    const bool hostile = othersWrite(path);
    for (const QString& name : {path, path + QStringLiteral("-journal"), DBEngine::lockFilePath(path)}) {
        struct stat st {};
        const QByteArray n = QFile::encodeName(name);
        if ((hostile ? ::lstat(n.constData(), &st) : ::stat(n.constData(), &st)) != 0) continue;
        if (!S_ISREG(st.st_mode)) throw notProgramFileError(name);
    }
}

sqlite3* openHandle(const QString& path, int flags, int busyTimeoutMs) {
    refuseForeign(path);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(DBEngine::enginePath(path)).constData(), &db,
                                   flags | SQLITE_OPEN_NOMUTEX | (othersWrite(path) ? SQLITE_OPEN_NOFOLLOW : 0),
                                   detail::vfsName());
    if (rc != SQLITE_OK) {
        const int extended = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        const QString refused = detail::takeRefused();
        if (!refused.isEmpty()) throw notProgramFileError(refused);
        if (extended == SQLITE_CANTOPEN_SYMLINK) throw notProgramFileError(path);
        throw jetErrorOnFile(jet::CannotOpenFile, path, path);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return db;
}

// A writer that died inside a commit leaves its journal hot: the file holds a
// part of the transaction and only the journal can take it back. A read-only
// open cannot roll it back and so cannot read the file at all; it settles the
// journal first through a read-write open of its own, whose first read rolls
// the journal back (and does nothing when a live writer holds it). The caller
// holds the database's use (its lock file) meanwhile.
void settleHotJournal(sqlite3*& db, const QString& path, int busyTimeoutMs) {
    if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_READONLY_ROLLBACK) return;
    sqlite3_close_v2(db);
    db = nullptr;
    sqlite3* writer = nullptr;
    try {
        writer = openHandle(path, SQLITE_OPEN_READWRITE, busyTimeoutMs);
    } catch (const vb::Error&) {
        // The file or its folder cannot be written: the journal stays until a
        // process that may write opens the database.
        throw jetErrorOnFile(jet::CannotOpenFile, path, path);
    }
    const int rc = sqlite3_exec(writer, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    sqlite3_close_v2(writer);
    if (rc != SQLITE_OK) throw jetErrorOnFile(jet::CannotOpenFile, path, path);
    db = openHandle(path, SQLITE_OPEN_READONLY, busyTimeoutMs);
}

std::shared_ptr<detail::Connection> connect(const QString& path, bool exclusive, bool readOnly, bool create,
                                            int busyTimeoutMs) {
    detail::LockFile lock = detail::LockFile::acquire(path, exclusive, readOnly);
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = openHandle(path, flags, busyTimeoutMs);
    if (readOnly) {
        try {
            settleHotJournal(db, path, busyTimeoutMs);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    detail::registerJetFunctions(db);
    auto c = std::make_shared<detail::Connection>(db, path, exclusive, readOnly, std::move(lock));
    // A database another process keeps locked beyond the wait while it is
    // opened is in use, as one whose lock file is held: not damaged.
    try {
        // Reading the schema proves it is a database at all (3343 otherwise).
        run(*c, "PRAGMA schema_version");
        run(*c, "PRAGMA foreign_keys = ON");
        // A rollback journal, not WAL: the data folder may be a network folder,
        // where WAL's shared memory does not work; a read-only installation could
        // not make WAL's side files beside its databases; and a database is always
        // one whole file once no journal is hot, which copies and backups rely on.
        if (!readOnly) run(*c, "PRAGMA journal_mode = DELETE");
    } catch (const vb::Error& e) {
        if (e.number() == jet::LockedByOther) throw jetErrorOnFile(jet::DatabaseInUse, path, path);
        throw;
    }
    return c;
}

}  // namespace

std::shared_ptr<Database> DBEngine::OpenDatabase(const QString& path, bool exclusive, bool readOnly,
                                                 const QString& /*connect*/) const {
    refuseForeign(path);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) throw jetErrorOnFile(jet::FileNotFound, path, path);
    // A pipe, a device or a folder at its name is none of the program's.
    if (!S_ISREG(st.st_mode)) throw notProgramFileError(path);
    return std::shared_ptr<Database>(new Database(connect(path, exclusive, readOnly, false, m_busyTimeoutMs)));
}

void DBEngine::SnapshotDatabase(const QString& source, const QString& target) const {
    // The target is the caller's own file: made new, or the plain file of one
    // name that is there, opened through its folder, never through a link
    // and never waiting on a pipe; it is emptied only once the copy is taken.
    const QFileInfo info(target);
    const fs::Folder folder = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
    int out = folder.createNew(fs::oneName(info.fileName()), fs::Birth::privateFile());
    if (out < 0 && errno == EEXIST) out = folder.openExisting(info.fileName(), fs::Use::Write);
    if (out < 0) {
        // A pipe with no reader refuses a writer's open (ENXIO): none of the program's either.
        if (errno == ELOOP || errno == EINVAL || errno == EISDIR || errno == EMLINK || errno == ENXIO)
            throw notProgramFileError(target);
        throw jetErrorOnFile(jet::CannotOpenFile, target, target);
    }
    try {
        SnapshotDatabase(source, out);
    } catch (...) {
        ::close(out);
        throw;
    }
    if (::close(out) != 0) throw jetErrorOnFile(jet::CannotOpenFile, target, target);
}

void DBEngine::SnapshotDatabase(const QString& source, int target) const {
    refuseForeign(source);
    const QFileInfo info(source);
    struct stat st {};
    if (::stat(QFile::encodeName(source).constData(), &st) != 0) throw jetErrorOnFile(jet::FileNotFound, source, source);
    if (!S_ISREG(st.st_mode)) throw notProgramFileError(source);
    // The bytes are read through a descriptor opened without following a link
    // and found to be a plain file of one name that begins as a database,
    // before the engine opens it; the engine's open must be of the same file.
    const fs::Folder folder = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
    const int in = folder.openExisting(info.fileName(), fs::Use::Read);
    if (in < 0) {
        if (errno == ENOENT) throw jetErrorOnFile(jet::FileNotFound, source, source);
        if (errno == ELOOP || errno == EINVAL || errno == EISDIR || errno == EMLINK) throw notProgramFileError(source);
        throw jetErrorOnFile(jet::CannotOpenFile, source, source);
    }
    // Closing any descriptor of the file drops the process's locks on it,
    // the engine's included: this one closes only once the engine is done.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    char header[16] = {};
    if (::pread(in, header, sizeof header, 0) != ssize_t(sizeof header) ||
        QByteArray(header, sizeof header) != QByteArray("SQLite format 3", 16))
        throw jetErrorOnFile(jet::UnrecognizedFormat, source, source);
    const std::shared_ptr<detail::Connection> from = connect(source, false, true, false, m_busyTimeoutMs);
    // A read transaction holds the file's shared lock: no writer can change
    // the file's bytes until it ends (with a rollback journal a writer needs
    // the exclusive lock for that), so the bytes copied meanwhile are one
    // committed state of the database, byte for byte.
    run(*from, "BEGIN");
    run(*from, "PRAGMA schema_version");  // reads the header only: a damaged schema is copied too
    const bool copied = fs::stillNamed(in, folder.fd(), QFile::encodeName(info.fileName()).constData()) &&
                        ::ftruncate(target, 0) == 0 && fs::copyContents(in, target);
    sqlite3_exec(from->handle(), "COMMIT", nullptr, nullptr, nullptr);
    if (!copied) throw jetErrorOnFile(jet::CannotOpenFile, source, source);
}

std::shared_ptr<Database> DBEngine::CreateDatabase(const QString& path) const {
    if (QFileInfo::exists(path)) throw jetError(jet::DatabaseExists, path);
    return std::shared_ptr<Database>(new Database(connect(path, true, false, true, m_busyTimeoutMs)));
}

}  // namespace dao
