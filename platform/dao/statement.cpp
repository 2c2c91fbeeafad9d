/*
 * Runs one prepared SQLite statement again and again, keeping its own tally of which parameters
 * have been given for the next run. Each Bind form reaches bound(), which checks the connection
 * and the index and marks the slot; Execute steps the statement only once m_missing is zero, then
 * clears the tally whether the run succeeded or failed. The connection is shared, so the statement
 * can outlive the Database that prepared it and still ask whether the connection is open.
 */
#include "platform/dao/statement.h"

#include "platform/dao/connection.h"
#include "platform/dao/jeterror.h"

#include <QScopeGuard>
#include <sqlite3.h>

namespace dao {

Statement::Statement(std::shared_ptr<detail::Connection> connection, sqlite3_stmt* stmt)
    : m_connection(std::move(connection)), m_stmt(stmt) {
    m_bound.assign(size_t(sqlite3_bind_parameter_count(stmt)), false);
    m_missing = int(m_bound.size());
    m_texts.resize(m_bound.size());
}

Statement::~Statement() {
    // A closed connection has finalized it already.
    if (m_connection->isOpen()) m_connection->letGo(m_stmt);
}

// The statement, parameter `index` counted as bound for the next run.
sqlite3_stmt* Statement::bound(int index) {
    m_connection->requireOpen();
    if (index < 1 || index > int(m_bound.size())) throw jetError(jet::InvalidArgument, QString::number(index));
    // Binding the same index twice counts once: with two parameters, binding 1 twice leaves
    // m_missing at 1, so Execute still refuses.
    if (!m_bound[size_t(index - 1)]) {
        m_bound[size_t(index - 1)] = true;
        --m_missing;
    }
    return m_stmt;
}

void Statement::Bind(int index, const QString& text) {
    sqlite3_stmt* stmt = bound(index);
    // A null text is an empty text, not NULL.
    QByteArray& bytes = m_texts[size_t(index - 1)];
    if (detail::bindAsciiInPlace(stmt, index, text, bytes)) return;
    bytes = text.toUtf8();
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so these bytes must stay
    // unchanged until the run is over.
    sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
}

void Statement::bindInteger(int index, qint64 number) { sqlite3_bind_int64(bound(index), index, number); }

void Statement::Bind(int index, double number) { sqlite3_bind_double(bound(index), index, number); }

void Statement::Bind(int index, const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return Bind(index, *static_cast<const QString*>(value.constData()));
    sqlite3_stmt* stmt = bound(index);
    detail::bindValue(*m_connection, stmt, index, value);
}

void Statement::BindNull(int index) { sqlite3_bind_null(bound(index), index); }

void Statement::Execute() {
    detail::Connection& c = *m_connection;
    c.requireOpen();
    c.requireNotWaiting();
    // SQLite keeps old bindings across a reset, so without this check a forgotten value would
    // silently repeat the previous run's. A refused run leaves the tally alone: only the missing
    // values need binding.
    if (m_missing > 0) throw jetError(jet::TooFewParameters, QString::fromUtf8(sqlite3_sql(m_stmt)));
    detail::guardWrite(c, m_stmt);
    // Whatever the run's end, the next one binds every value again.
    const auto fin = qScopeGuard([this] {
        sqlite3_reset(m_stmt);
        m_bound.assign(m_bound.size(), false);
        m_missing = int(m_bound.size());
    });
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) c.fail(rc, QString::fromUtf8(sqlite3_sql(m_stmt)));
    c.lastChanges = sqlite3_changes(c.handle());
}

}  // namespace dao
