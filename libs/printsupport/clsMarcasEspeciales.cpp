/*
 * Picks "M" without the flag; otherwise origin "C" gives "U" if imported or "V" if not, and any
 * other origin, even empty, "W" or "X".
 */
#include "libs/printsupport/clsMarcasEspeciales.h"

#include "platform/vb/strings.h"

QString clsMarcasEspeciales::strMarcaEstadistica(bool p_booVOV, const QString& p_strTipoOrigen,
                                                 bool p_booImportado) const {
    if (!p_booVOV) return QStringLiteral("M");
    const bool origenC = vb::UCase(vb::Trim(p_strTipoOrigen)) == QLatin1String("C");
    if (origenC) return p_booImportado ? QStringLiteral("U") : QStringLiteral("V");
    return p_booImportado ? QStringLiteral("W") : QStringLiteral("X");
}
