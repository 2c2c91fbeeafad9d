/*
 * Puts a table name in brackets for SQL, refusing awkward names rather than escaping them.
 */
#include "libs/print/core/TablaSQL.h"

#include "platform/vb/error.h"

namespace TablaSQL {

QString strEntreCorchetes(const QString& nombre) {
    const QString n = nombre.trimmed();
    // Tested after trimming, so a blank name fails too; " Tabla 1 " passes as "[Tabla 1]".
    if (n.isEmpty() || n.contains(u'[') || n.contains(u']') || n.contains(u';') || n.contains(u'\0'))
        throw vb::Error(3125, QStringLiteral("'") + nombre + QStringLiteral("' no es un nombre válido."));
    return u'[' + n + u']';
}

}  // namespace TablaSQL
