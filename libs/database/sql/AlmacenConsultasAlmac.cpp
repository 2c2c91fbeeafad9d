/*
 * Joins each query's text and parameters into one SentenciaSQL and has the storage interface fill
 * the caller's collection.
 */
#include "libs/database/sql/AlmacenConsultasAlmac.h"

#include "libs/database/storage/clsInterfazAlmacDAO36.h"

bool AlmacenConsultasAlmac::booCargarColeccion(const vb::CollectionPtr& p_Col, const QString& p_strSQL,
                                               const QVariantList& p_Parametros) {
    return m_Interfaz.booCargarColeccion(p_Col, SentenciaSQL(p_strSQL, p_Parametros), 0);
}
