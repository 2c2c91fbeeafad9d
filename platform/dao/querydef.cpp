/*
 * Keeps a query's SQL with its parameter values and hands both to the connection when the query
 * runs. The parameter list is derived from the compiled statement, so it is rebuilt whenever the
 * text changes. Callers set values in that list, and OpenRecordset and Execute pass them on by
 * position. No statement is held between calls.
 */
#include "platform/dao/querydef.h"

#include "platform/dao/connection.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/names.h"
#include "platform/dao/recordset.h"

#include <sqlite3.h>

namespace dao {

QueryDef::QueryDef(std::shared_ptr<detail::Connection> connection, QString name, QString sql)
    : m_connection(std::move(connection)), m_name(std::move(name)), m_sql(std::move(sql)) {
    // With empty text there is nothing to compile; the parameters are read when setSQL gives the
    // text.
    if (!m_sql.isEmpty()) readParameters();
}

void QueryDef::requireOpen() const {
    if (m_closed) throw jetError(jet::ObjectClosed);
    m_connection->requireOpen();
}

void QueryDef::setSQL(const QString& sql) {
    requireOpen();
    // A name marks a stored query, whose text may not be replaced here.
    if (!m_name.isEmpty()) throw jetError(jet::InvalidOperation);
    m_sql = sql;
    readParameters();
}

// The statement's named parameters (:NAME, @NAME or $NAME), once each, in order.
void QueryDef::readParameters() {
    QList<Parameter> parameters;
    detail::Lease lease = m_connection->compile(m_sql);
    for (int i = 1; i <= sqlite3_bind_parameter_count(lease.get()); ++i) {
        const char* name = sqlite3_bind_parameter_name(lease.get(), i);
        // SQLite numbers parameters from 1 and includes the prefix in the name: ":id" becomes
        // "id", and a bare "?" in second place becomes "2".
        const QString text = name ? QString::fromUtf8(name + 1) : QString::number(i);
        const auto old = std::find_if(m_parameters.begin(), m_parameters.end(),
                                      [&](const Parameter& p) { return p.Name() == text; });
        // A value already set outlives a change of text: from "a=:x" to "a=:x AND b=:y", x keeps
        // its value and y starts without one.
        parameters.append(old != m_parameters.end() ? *old : Parameter(text));
    }
    m_parameters = parameters;
}

// The reference points into the list that setSQL replaces, so it must not be kept across that
// call.
Parameter& QueryDef::Parameters(const QString& name) {
    const QString wanted = unbracketed(name);
    for (Parameter& p : m_parameters) {
        if (p.Name().compare(wanted, Qt::CaseInsensitive) == 0) return p;
    }
    throw jetError(jet::ItemNotFound, name);
}

// In the statement's parameter order, which is the order they were read in.
QVariantList QueryDef::boundValues() const {
    QVariantList values;
    for (const Parameter& p : m_parameters) values.append(p.Value());
    return values;
}

dao::Fields QueryDef::Fields() const {
    requireOpen();
    // Compiled but never stepped: the columns are known without running the query.
    detail::Lease lease = m_connection->compile(m_sql);
    QList<Field> fields;
    const auto& shape = *lease.shape();
    for (int i = 0; i < shape.names.size(); ++i) fields.append(Field(shape.names[i], shape.declaredTypes[i], i));
    return dao::Fields(std::move(fields));
}

Field QueryDef::Fields(const QString& name) const { return Fields().Item(name); }

std::shared_ptr<Recordset> QueryDef::OpenRecordset(int type, int options) {
    requireOpen();
    return std::shared_ptr<Recordset>(new Recordset(m_connection, m_sql, boundValues(), type, options));
}

void QueryDef::Execute(int options) {
    requireOpen();
    detail::Lease lease = m_connection->prepare(m_sql, boundValues());
    detail::guardWrite(*m_connection, lease.get());
    while (lease.step()) {
    }
    // Read before another statement on this connection can change the count.
    m_connection->lastChanges = sqlite3_changes(m_connection->handle());
}

void QueryDef::Close() { m_closed = true; }

}  // namespace dao
