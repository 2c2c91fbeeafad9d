#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace dao {

class Recordset;

// One column: of a table definition, of a query definition or of a recordset.
// A recordset's field reads the value of the recordset's current record at the
// moment Value() is called, as the original engine's fields did; it is good
// for as long as its recordset lives.
class Field {
public:
    Field() = default;
    // A definition's column (no value).
    Field(const QString& name, const QString& declaredType, int position, bool required = false);

    const QString& Name() const { return m_name; }
    // The column's declared SQL type ("TEXT", "INTEGER", ...); empty for an expression.
    const QString& Type() const { return m_type; }
    int OrdinalPosition() const { return m_position; }
    bool Required() const { return m_required; }
    // The current record's value; database NULL is vb::Null(). Raises 3219 on a
    // definition's field and 3021 when the recordset has no current record.
    QVariant Value() const;

private:
    friend class Recordset;
    Field(const Recordset* owner, const QString& name, const QString& declaredType, int position);

    const Recordset* m_owner = nullptr;
    QString m_name;
    QString m_type;
    int m_position = -1;
    bool m_required = false;
};

// The fields of a definition or recordset, in column order. Looking a name up
// ignores letter case and surrounding brackets; a missing name raises 3265.
class Fields {
public:
    Fields() = default;
    explicit Fields(QList<Field> fields) : m_fields(std::move(fields)) {}

    int Count() const { return int(m_fields.size()); }
    const Field& operator[](int index) const;       // 0-based; raises 3265 out of range
    const Field& operator()(const QString& name) const { return Item(name); }
    const Field& Item(const QString& name) const;
    // -1 when no field has that name.
    int indexOf(const QString& name) const;
    bool contains(const QString& name) const { return indexOf(name) >= 0; }

    auto begin() const { return m_fields.begin(); }
    auto end() const { return m_fields.end(); }

private:
    QList<Field> m_fields;
};

}  // namespace dao
