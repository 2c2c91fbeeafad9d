/*
 * Runs a format query through the storage interface, collecting the rows apart and passing them on
 * only after success, so a failed query leaves the caller's collection as it was.
 */
#include "libs/files/AlmacenFormatosAlmac.h"

#include "libs/database/storage/SentenciaSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"

bool AlmacenFormatosAlmac::booRecuperarDatosSQL(const QString& p_strSQL, const QVariantList& p_Parametros,
                                                vb::Collection& p_Datos) {
    const auto filas = vb::Collection::create();
    if (!m_objAlmac.booRecuperarDatosSQL(SentenciaSQL(p_strSQL, p_Parametros), filas, true)) return false;
    for (const QVariant& fila : *filas) p_Datos.Add(fila);
    return true;
}
