/*
 * Carries element pointers through variants; a variant of any other type comes back as nullptr.
 */
#include "libs/files/ElementoFormato.h"

QVariant elementoToVariant(const ElementoPtr& elemento) { return QVariant::fromValue(elemento); }

ElementoPtr elementoFromVariant(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<ElementoPtr>()) return nullptr;
    return value.value<ElementoPtr>();
}
