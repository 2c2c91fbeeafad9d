#pragma once

#include "platform/dao/field.h"
#include "platform/dao/options.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace dao {

namespace detail {
class Connection;
}
class Recordset;

// A value given to a query definition's named parameter (written :NAME in its SQL).
class Parameter {
public:
    Parameter(QString name) : m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }
    const QVariant& Value() const { return m_value; }
    void setValue(const QVariant& value) { m_value = value; }

private:
    QString m_name;
    QVariant m_value;
};

// A query definition: a stored query of the database (a view), or a temporary
// one made with Database::CreateQueryDef and an empty name. Its parameters are
// the named parameters of its SQL, found by name ignoring case and brackets.
class QueryDef {
public:
    const QString& Name() const { return m_name; }
    const QString& SQL() const { return m_sql; }
    // Gives a temporary query new text (a stored query's text is its view's and stays).
    void setSQL(const QString& sql);

    // The columns of the query's result, in order.
    dao::Fields Fields() const;
    Field Fields(const QString& name) const;

    QList<Parameter>& Parameters() { return m_parameters; }
    Parameter& Parameters(const QString& name);  // raises 3265 for a missing name

    std::shared_ptr<Recordset> OpenRecordset(int type = dbOpenDynaset, int options = 0);
    void Execute(int options = dbFailOnError);
    void Close();

private:
    friend class Database;
    QueryDef(std::shared_ptr<detail::Connection> connection, QString name, QString sql);
    void readParameters();
    QVariantList boundValues() const;
    void requireOpen() const;

    std::shared_ptr<detail::Connection> m_connection;
    QString m_name;
    QString m_sql;
    QList<Parameter> m_parameters;
    bool m_closed = false;
};

}  // namespace dao
