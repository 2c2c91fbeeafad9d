#include "platform/dao/dbengine.h"

#include "platform/dao/connection.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/jetfunctions.h"
#include "platform/vb/error.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace dao {

QString DBEngine::lockFilePath(const QString& databasePath) {
    const QFileInfo info(databasePath);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? databasePath : databasePath.left(databasePath.size() - suffix.size() - 1);
    return base + QStringLiteral(".ldb");
}

namespace {

void run(detail::Connection& c, const char* sql) {
    detail::Lease lease = c.prepare(QString::fromUtf8(sql));
    while (lease.step()) {
    }
}

sqlite3* openHandle(const QString& path, int flags, int busyTimeoutMs) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw jetError(jet::CannotOpenFile, path);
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
        throw jetError(jet::CannotOpenFile, path);
    }
    const int rc = sqlite3_exec(writer, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    sqlite3_close_v2(writer);
    if (rc != SQLITE_OK) throw jetError(jet::CannotOpenFile, path);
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
    // Reading the schema proves it is a database at all (3343 otherwise).
    run(*c, "PRAGMA schema_version");
    run(*c, "PRAGMA foreign_keys = ON");
    // A rollback journal, not WAL: the data folder may be a network folder,
    // where WAL's shared memory does not work; a read-only installation could
    // not make WAL's side files beside its databases; and a database is always
    // one whole file once no journal is hot, which copies and backups rely on.
    if (!readOnly) run(*c, "PRAGMA journal_mode = DELETE");
    return c;
}

}  // namespace

std::shared_ptr<Database> DBEngine::OpenDatabase(const QString& path, bool exclusive, bool readOnly,
                                                 const QString& /*connect*/) const {
    if (!QFileInfo(path).isFile()) throw jetError(jet::FileNotFound, path);
    return std::shared_ptr<Database>(new Database(connect(path, exclusive, readOnly, false, m_busyTimeoutMs)));
}

void DBEngine::SnapshotDatabase(const QString& source, const QString& target) const {
    if (!QFileInfo(source).isFile()) throw jetError(jet::FileNotFound, source);
    const std::shared_ptr<detail::Connection> from = connect(source, false, true, false, m_busyTimeoutMs);
    sqlite3* to = openHandle(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_busyTimeoutMs);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from->handle(), "main");
    int rc = SQLITE_ERROR;
    if (backup) {
        // One step copies every page under one read transaction of the source.
        // A writer of the source holds it up to the usual waiting time.
        for (int espera = 0;; espera += 20) {
            rc = sqlite3_backup_step(backup, -1);
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || espera >= m_busyTimeoutMs) break;
            sqlite3_sleep(20);
        }
        sqlite3_backup_finish(backup);
    }
    sqlite3_close_v2(to);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw jetError(jet::LockedByOther, source);
    if (rc != SQLITE_DONE) throw jetError(jet::CannotOpenFile, target);
}

std::shared_ptr<Database> DBEngine::CreateDatabase(const QString& path) const {
    if (QFileInfo::exists(path)) throw jetError(jet::DatabaseExists, path);
    return std::shared_ptr<Database>(new Database(connect(path, true, false, true, m_busyTimeoutMs)));
}

}  // namespace dao
