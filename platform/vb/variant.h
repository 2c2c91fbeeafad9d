#pragma once

#include <QMetaType>
#include <QVariant>

namespace vb {

// VB keeps Empty (never assigned) and Null (no valid data, as a database NULL)
// apart. An invalid QVariant is Empty; Null is a QVariant holding NullValue.
struct NullValue {
    bool operator==(const NullValue&) const { return true; }
};

QVariant Null();
bool IsNull(const QVariant& v);
bool IsEmpty(const QVariant& v);

}  // namespace vb

Q_DECLARE_METATYPE(vb::NullValue)
