#include "platform/vb/variant.h"

namespace vb {

QVariant Null() { return QVariant::fromValue(NullValue{}); }

bool IsNull(const QVariant& v) { return v.metaType() == QMetaType::fromType<NullValue>(); }

bool IsEmpty(const QVariant& v) { return !v.isValid(); }

}  // namespace vb
