#pragma once

#include "platform/dao/field.h"

#include <QString>

namespace dao {

// A table of the database as its definition describes it: its name as stored
// and its columns in order.
class TableDef {
public:
    TableDef() = default;
    TableDef(QString name, dao::Fields fields) : m_name(std::move(name)), m_fields(std::move(fields)) {}

    const QString& Name() const { return m_name; }
    const dao::Fields& Fields() const { return m_fields; }
    const Field& Fields(const QString& name) const { return m_fields.Item(name); }

private:
    QString m_name;
    dao::Fields m_fields;
};

}  // namespace dao
