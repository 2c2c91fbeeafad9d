/*
 * Passes each query and its bound values to the shared module, together with the held database.
 */
#include "libs/objects/AlmacenConsultasDAO.h"

#include "common/BFG_BAS.h"

bool AlmacenConsultasDAO::booCargarColeccion(const vb::CollectionPtr& p_Col, const QString& p_strSQL,
                                             const QVariantList& p_Parametros) {
    return BFG_BAS::booConsultaBaseDatos(m_db, p_Col, p_strSQL, p_Parametros);
}
