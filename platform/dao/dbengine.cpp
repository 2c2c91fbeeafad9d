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
    // A read transaction holds the file's shared lock: no writer can change
    // the file's bytes until it ends (with a rollback journal a writer needs
    // the exclusive lock for that), so the bytes copied meanwhile are one
    // committed state of the database, byte for byte.
    run(*from, "BEGIN");
    run(*from, "PRAGMA schema_version");  // reads the header only: a damaged schema is copied too
    QFile in(source), out(target);
    bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (copied && !in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        copied = !block.isEmpty() && out.write(block) == block.size();
    }
    copied = copied && out.flush();
    out.close();
    in.close();  // after the copy: closing a descriptor of the file drops the process's locks on it
    sqlite3_exec(from->handle(), "COMMIT", nullptr, nullptr, nullptr);
    if (!copied) throw jetError(jet::CannotOpenFile, target);
}

std::shared_ptr<Database> DBEngine::CreateDatabase(const QString& path) const {
    if (QFileInfo::exists(path)) throw jetError(jet::DatabaseExists, path);
    return std::shared_ptr<Database>(new Database(connect(path, true, false, true, m_busyTimeoutMs)));
}

}  // namespace dao
