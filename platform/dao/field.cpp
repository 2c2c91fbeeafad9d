#include "platform/dao/field.h"

#include "platform/dao/jeterror.h"
#include "platform/dao/names.h"
#include "platform/dao/recordset.h"

namespace dao {

Field::Field(const QString& name, const QString& declaredType, int position, bool required)
    : m_name(name), m_type(declaredType), m_position(position), m_required(required) {}

Field::Field(const Recordset* owner, const QString& name, const QString& declaredType, int position)
    : m_owner(owner), m_name(name), m_type(declaredType), m_position(position) {}

QVariant Field::Value() const {
    if (!m_owner) throw jetError(jet::InvalidOperation);
    return m_owner->value(m_position);
}

const Field& Fields::operator[](int index) const {
    if (index < 0 || index >= m_fields.size()) throw jetError(jet::ItemNotFound, QString::number(index));
    return m_fields[index];
}

namespace {

// Two names of the same length alike without regard to case. Units that are
// both ASCII are folded here (a letter's two cases, nothing else), which is
// what the general comparison does with them; the first pair with a unit
// beyond ASCII leaves the answer to the general comparison.
bool sameLengthAlike(const QString& a, const QString& b) {
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t p = x[i].unicode();
        const char16_t q = y[i].unicode();
        if (p == q) continue;
        if (p >= 128 || q >= 128) return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t lower = p | 0x20;
        if (lower != (q | 0x20) || lower < u'a' || lower > u'z') return false;
    }
    return true;
}

}  // namespace

int Fields::indexOf(const QString& name) const {
    const QString wanted = unbracketed(name);
    for (int i = 0; i < m_fields.size(); ++i) {
        // Names of different lengths never match without regard to case (the
        // comparison folds one unit at a time): skipped without comparing.
        const QString& fieldName = m_fields[i].Name();
        if (fieldName.size() == wanted.size() && sameLengthAlike(fieldName, wanted)) return i;
    }
    return -1;
}

const Field& Fields::Item(const QString& name) const {
    const int index = indexOf(name);
    if (index < 0) throw jetError(jet::ItemNotFound, name);
    return m_fields[index];
}

}  // namespace dao
