#pragma once

#include "libs/objects/AlmacenConsultas.h"

class clsInterfazAlmacDAO36;

// The object manager's loader reading its definitions through a storage
// interface (the object manager lies below the database layer, so it declares
// what it needs and this adapter supplies it). Rows come as the interface's
// booCargarColeccion gives them: texts keyed by upper-cased column name.
class AlmacenConsultasAlmac : public AlmacenConsultas {
public:
    explicit AlmacenConsultasAlmac(clsInterfazAlmacDAO36& p_Interfaz) : m_Interfaz(p_Interfaz) {}

    bool booCargarColeccion(const vb::CollectionPtr& p_Col, const QString& p_strSQL,
                            const QVariantList& p_Parametros) override;

private:
    clsInterfazAlmacDAO36& m_Interfaz;
};
