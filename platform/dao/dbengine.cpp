#include "platform/dao/dbengine.h"

#include "platform/dao/connection.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/jetfunctions.h"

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

std::shared_ptr<detail::Connection> connect(const QString& path, bool exclusive, bool readOnly, bool create,
                                            int busyTimeoutMs) {
    detail::LockFile lock = detail::LockFile::acquire(path, exclusive, readOnly);
    sqlite3* db = nullptr;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw jetError(jet::CannotOpenFile, path);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    detail::registerJetFunctions(db);
    auto c = std::make_shared<detail::Connection>(db, path, exclusive, readOnly, std::move(lock));
    // Reading the schema proves it is a database at all (3343 otherwise).
    run(*c, "PRAGMA schema_version");
    run(*c, "PRAGMA foreign_keys = ON");
    // A rollback journal, not WAL: the data folder may be a network folder,
    // where WAL's shared memory does not work.
    if (!readOnly) run(*c, "PRAGMA journal_mode = DELETE");
    return c;
}

}  // namespace

std::shared_ptr<Database> DBEngine::OpenDatabase(const QString& path, bool exclusive, bool readOnly,
                                                 const QString& /*connect*/) const {
    if (!QFileInfo(path).isFile()) throw jetError(jet::FileNotFound, path);
    return std::shared_ptr<Database>(new Database(connect(path, exclusive, readOnly, false, m_busyTimeoutMs)));
}

std::shared_ptr<Database> DBEngine::CreateDatabase(const QString& path) const {
    if (QFileInfo::exists(path)) throw jetError(jet::DatabaseExists, path);
    return std::shared_ptr<Database>(new Database(connect(path, true, false, true, m_busyTimeoutMs)));
}

}  // namespace dao
