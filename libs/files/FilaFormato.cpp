/*
 * Turns the values of a row into text and rebuilds the row under trimmed, upper-case keys. Invalid
 * and Null values become an empty text, and numbers avoid the regional settings.
 */
#include "libs/files/FilaFormato.h"

#include "platform/vb/currency.h"
#include "platform/vb/variant.h"

#include <cmath>

namespace FilaFormato {

QString strTexto(const QVariant& p_varValor) {
    if (!p_varValor.isValid() || vb::IsNull(p_varValor)) return QString();
    if (p_varValor.canConvert<vb::Currency>() && p_varValor.metaType() == QMetaType::fromType<vb::Currency>())
        return p_varValor.value<vb::Currency>().toInvariantString();
    switch (p_varValor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = p_varValor.toDouble();
        // 12.0 gives "12". Fractions and larger values take 15 significant digits, so 0.1 + 0.2
        // gives "0.3" and 1e15 gives "1e+15".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool: return p_varValor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return p_varValor.toString();
    }
}

vb::CollectionPtr colTextos(const vb::Collection& p_Fila) {
    auto fila = vb::Collection::create();
    for (auto it = p_Fila.begin(); it != p_Fila.end(); ++it) fila->Add(strTexto(*it), it.key().trimmed().toUpper());
    return fila;
}

}  // namespace FilaFormato
