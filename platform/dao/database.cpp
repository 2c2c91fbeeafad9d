#include "platform/dao/database.h"

#include "platform/dao/connection.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/names.h"
#include "platform/dao/textcollation.h"
#include "platform/dao/transactions.h"
#include "platform/dao/vfs.h"

#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>

namespace dao {

Database::Database(std::shared_ptr<detail::Connection> connection) : m_connection(std::move(connection)) {}

Database::~Database() { m_connection->closeUnlessWaiting(); }

detail::Connection& Database::connection() const {
    m_connection->requireOpen();
    return *m_connection;
}

const QString& Database::Name() const { return m_connection->path(); }
bool Database::isOpen() const { return m_connection->isOpen(); }
bool Database::isExclusive() const { return m_connection->exclusive(); }
bool Database::isReadOnly() const { return m_connection->readOnly(); }

// Closing ends a transaction left open: the connection rolls it back and
// tells that its lock is let go, as the destruction does.
void Database::Close() { m_connection->close(); }

void Database::DistrustSchema() {
    sqlite3* db = connection().handle();
    int estado = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &estado);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &estado);
}

// ---- statements

void Database::Execute(const QString& sql, int options) { Execute(sql, {}, options); }

namespace {

// The statements of a Database run on its connection alone, so that what
// runs several (a script) holds the connection, not the Database: a Database
// let go while one of them waits (from the wait window's event loop) is
// never read again.
void executeOn(detail::Connection& c, const QString& sql, const QVariantList& params = {}) {
    c.requireOpen();
    if (leadingKeyword(sql).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
        throw jetError(jet::ExecuteSelect);
    detail::Lease lease = c.prepare(withTextCollation(sql), params);
    detail::guardWrite(c, lease.get());
    // SQLite runs each statement under its own statement journal: a failure on
    // any row undoes the rows before it, so the statement applies whole or not
    // at all whatever the options say.
    while (lease.step()) {
    }
    c.lastChanges = sqlite3_changes(c.handle());
}

void beginOn(detail::Connection& c) {
    c.requireOpen();
    if (c.inTransaction()) throw jetError(jet::InvalidOperation);
    detail::guardWrite(c, nullptr);
    // Take the write lock at once: a read lock upgraded later can meet another
    // writer and fail without waiting.
    executeOn(c, c.readOnly() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    c.setInTransaction(true);
}

void commitOn(detail::Connection& c) {
    c.requireOpen();
    if (!c.inTransaction()) throw jetError(jet::InvalidOperation);
    executeOn(c, QStringLiteral("COMMIT"));
    c.setInTransaction(false);
}

void rollbackOn(detail::Connection& c) {
    c.requireOpen();
    if (!c.inTransaction()) throw jetError(jet::InvalidOperation);
    // Ended only once the engine has let go (it may have rolled back by itself).
    try {
        if (sqlite3_get_autocommit(c.handle()) == 0) executeOn(c, QStringLiteral("ROLLBACK"));
    } catch (...) {
        c.setInTransaction(false);
        throw;
    }
    c.setInTransaction(false);
}

}  // namespace

void Database::Execute(const QString& sql, const QVariantList& params, int /*options*/) {
    executeOn(connection(), sql, params);
}

long Database::RecordsAffected() const { return m_connection->lastChanges; }

std::unique_ptr<Statement> Database::Prepare(const QString& sql) {
    detail::Connection& c = connection();
    if (leadingKeyword(sql).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
        throw jetError(jet::ExecuteSelect);
    return std::unique_ptr<Statement>(new Statement(m_connection, c.hold(withTextCollation(sql))));
}

namespace {

// The statements of a script, split where SQLite sees a statement end.
QStringList statementsOf(const QString& script) {
    QStringList statements;
    qsizetype start = 0;
    for (qsizetype i = script.indexOf(QLatin1Char(';')); i >= 0; i = script.indexOf(QLatin1Char(';'), i + 1)) {
        const QString candidate = script.mid(start, i - start + 1);
        if (sqlite3_complete(candidate.toUtf8().constData())) {
            statements.append(candidate);
            start = i + 1;
        }
    }
    const QString rest = script.mid(start);
    if (!rest.trimmed().isEmpty()) statements.append(rest);
    return statements;
}

bool onlyComments(sqlite3* db, const QString& text) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) return false;
    const bool empty = stmt == nullptr;
    sqlite3_finalize(stmt);
    return empty;
}

}  // namespace

void Database::ExecuteScript(const QString& script) {
    // Held for the whole script: the Database may be let go while a
    // statement of it waits, and its connection then closes only after the
    // script (Connection::closeUnlessWaiting).
    const std::shared_ptr<detail::Connection> held = m_connection;
    detail::Connection& c = *held;
    c.requireOpen();
    const bool own = !c.inTransaction();
    if (own) beginOn(c);
    try {
        for (const QString& statement : statementsOf(script)) {
            c.requireOpen();
            if (onlyComments(c.handle(), statement)) continue;
            executeOn(c, statement);
        }
    } catch (...) {
        if (own && c.isOpen() && c.inTransaction()) rollbackOn(c);
        throw;
    }
    if (own) commitOn(c);
}

std::shared_ptr<Recordset> Database::OpenRecordset(const QString& sql, int type, int options) {
    return OpenRecordset(sql, {}, type, options);
}

namespace {

bool asciiBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool asciiWordCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Whether a text is surely a statement and not a name alone: it begins
// (after blanks) with an ASCII letter, so that a name alone would be a single
// word, and a word character follows a blank after it, which a word with
// blanks only after it never has.
bool surelyStatement(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && asciiBlank(text[i])) ++i;
    if (i == text.size() || !((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z')))
        return false;
    bool blank = false;
    for (++i; i < text.size(); ++i) {
        if (text[i] == u' ') {
            blank = true;
        } else if (blank && asciiWordCharacter(text[i])) {
            return true;
        }
    }
    return false;
}

// A table or stored query given by its name alone opens as all of its rows.
QString queryText(const QString& source) {
    if (surelyStatement(source)) return source;
    static const QRegularExpression name(QStringLiteral("^\\s*(\\[[^\\]]+\\]|\\w+)\\s*$"));
    static const QRegularExpression keyword(QStringLiteral("^(SELECT|VALUES|PRAGMA|WITH)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = name.match(source);
    if (!m.hasMatch() || keyword.match(m.captured(1)).hasMatch()) return source;
    return QStringLiteral("SELECT * FROM ") + bracketed(unbracketed(m.captured(1)));
}

}  // namespace

std::shared_ptr<Recordset> Database::OpenRecordset(const QString& sql, const QVariantList& params, int type,
                                                   int options) {
    connection();
    return std::shared_ptr<Recordset>(new Recordset(m_connection, queryText(sql), params, type, options));
}

void Database::ReadRows(const QString& sql, const QVariantList& params,
                        const std::function<bool(const RowCursor&)>& row) {
    detail::Connection& c = connection();
    detail::Lease lease = c.prepare(queryText(sql), params);
    const RowCursor cursor(lease.get(), *lease.shape());
    while (lease.step()) {
        if (!row(cursor)) break;
    }
}

const QStringList& RowCursor::names() const { return m_shape.names; }

int RowCursor::columnCount() const { return int(m_shape.names.size()); }

QVariant RowCursor::value(int column) const {
    if (column < 0 || column >= m_shape.names.size()) throw jetError(jet::ItemNotFound, QString::number(column));
    return detail::columnValue(m_stmt, column, m_shape.kinds[column]);
}

bool RowCursor::text(int column, QString& out, QVariant& other) const {
    if (column < 0 || column >= m_shape.names.size()) throw jetError(jet::ItemNotFound, QString::number(column));
    const detail::StoredValue v = detail::columnStored(m_stmt, column);
    const detail::ValueKind kind = m_shape.kinds[column];
    if (v.type == detail::StoredValue::Null) {
        out = QString();
        return true;
    }
    if (v.type != detail::StoredValue::Text || kind == detail::ValueKind::Date || kind == detail::ValueKind::DateTime) {
        other = detail::storedValue(v, kind);
        return false;
    }
    out = QString::fromUtf8(v.data, qsizetype(v.size));
    return true;
}

// ---- transactions

int openWriteTransactions() { return detail::openWriteTransactions(); }

void Database::BeginTrans() { beginOn(connection()); }

void Database::CommitTrans() { commitOn(connection()); }

void Database::Rollback() { rollbackOn(connection()); }

bool Database::inTransaction() const { return m_connection->isOpen() && m_connection->inTransaction(); }

// ---- definitions

namespace {

constexpr auto findObject =
    "SELECT name FROM sqlite_master WHERE type = ? AND substr(name, 1, 7) <> 'sqlite_' "
    "AND name = ? COLLATE NOCASE";
constexpr auto listObjects =
    "SELECT name FROM sqlite_master WHERE type = ? AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name";

QString storedName(detail::Connection& c, const char* type, const QString& name) {
    detail::Lease lease = c.prepare(QString::fromUtf8(findObject), {QString::fromUtf8(type), unbracketed(name)});
    if (!lease.step()) return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(lease.get(), 0)));
}

QStringList storedNames(detail::Connection& c, const char* type) {
    QStringList names;
    detail::Lease lease = c.prepare(QString::fromUtf8(listObjects), {QString::fromUtf8(type)});
    while (lease.step()) names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(lease.get(), 0))));
    return names;
}

TableDef readTableDef(detail::Connection& c, const QString& name) {
    QList<Field> fields;
    detail::Lease lease = c.prepare(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?)"), {name});
    while (lease.step()) {
        sqlite3_stmt* s = lease.get();
        fields.append(Field(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                            int(fields.size()), sqlite3_column_int(s, 2) != 0));
    }
    return TableDef(name, dao::Fields(std::move(fields)));
}

}  // namespace

TableDef Database::TableDefs(const QString& name) const {
    detail::Connection& c = connection();
    const QString stored = storedName(c, "table", name);
    if (stored.isEmpty()) throw jetError(jet::ItemNotFound, name);
    return readTableDef(c, stored);
}

QList<TableDef> Database::TableDefs() const {
    detail::Connection& c = connection();
    QList<TableDef> defs;
    for (const QString& name : storedNames(c, "table")) defs.append(readTableDef(c, name));
    return defs;
}

bool Database::hasTableDef(const QString& name) const { return !storedName(connection(), "table", name).isEmpty(); }
bool Database::hasQueryDef(const QString& name) const { return !storedName(connection(), "view", name).isEmpty(); }

std::shared_ptr<QueryDef> Database::QueryDefs(const QString& name) const {
    detail::Connection& c = connection();
    const QString stored = storedName(c, "view", name);
    if (stored.isEmpty()) throw jetError(jet::ItemNotFound, name);
    return std::shared_ptr<QueryDef>(
        new QueryDef(m_connection, stored, QStringLiteral("SELECT * FROM ") + bracketed(stored)));
}

QStringList Database::QueryDefNames() const { return storedNames(connection(), "view"); }

std::shared_ptr<QueryDef> Database::CreateQueryDef(const QString& name, const QString& sql) {
    connection();
    if (!name.isEmpty()) Execute(QStringLiteral("CREATE VIEW ") + bracketed(unbracketed(name)) + QStringLiteral(" AS ") + sql);
    return std::shared_ptr<QueryDef>(new QueryDef(m_connection, unbracketed(name), sql));
}

// ---- the online backup

namespace {

// The target's failure, by what the engine said of it.
vb::Error targetFailure(int rc, const QString& shown) {
    return jetErrorOnFile((rc & 0xff) == SQLITE_FULL ? jet::DiskFull : jet::CannotOpenFile, shown, shown);
}

}  // namespace

void Database::BackupTo(const QString& target, const QString& shownTarget,
                        const std::function<void(qint64, qint64)>& progress) {
    detail::Connection& from = connection();
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &to,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, detail::vfsName());
    struct Closer {
        sqlite3*& db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{to};
    if (rc != SQLITE_OK) throw targetFailure(rc, shownTarget);
    sqlite3_extended_result_codes(to, 1);
    // The moment copied: a read of the source held across every step, so
    // that no step sees another commit (the engine would start the copy
    // again at each one, and a busy writer would keep it from ending).
    const bool ownRead = sqlite3_get_autocommit(from.handle()) != 0;
    if (ownRead) {
        if ((rc = sqlite3_exec(from.handle(), "BEGIN", nullptr, nullptr, nullptr)) != SQLITE_OK)
            from.fail(rc, QStringLiteral("BEGIN"));
        // Reads the header only: a damaged schema is copied too (and found
        // by the copy's own check). A hot journal met there is settled as
        // any read's is.
        try {
            detail::Lease lease = from.prepare(QStringLiteral("PRAGMA schema_version"));
            while (lease.step()) {
            }
        } catch (...) {
            sqlite3_exec(from.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    struct EndRead {
        sqlite3* db;
        bool own;
        ~EndRead() {
            if (own) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    } endRead{from.handle(), ownRead};
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from.handle(), "main");
    if (!backup) throw targetFailure(sqlite3_extended_errcode(to), shownTarget);
    // A step of a few megabytes: the progress is told often, the calls stay few.
    constexpr int kPages = 1024;
    do {
        rc = sqlite3_backup_step(backup, kPages);
        if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
            const qint64 total = sqlite3_backup_pagecount(backup);
            progress(total - sqlite3_backup_remaining(backup), total);
        }
    } while (rc == SQLITE_OK);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        // Held beyond the wait or damaged is the source's; the rest (a full
        // disk, a write that failed) the target's.
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
            from.fail(rc, QStringLiteral("BACKUP"));
        throw targetFailure(rc, shownTarget);
    }
    if (finished != SQLITE_OK) throw targetFailure(finished, shownTarget);
    // The copy is one whole file whatever the source's mode was.
    rc = sqlite3_exec(to, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw targetFailure(rc, shownTarget);
}

}  // namespace dao
