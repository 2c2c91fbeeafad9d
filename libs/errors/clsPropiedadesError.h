#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <memory>

// A recorded finding described flat, in one language: names, indexes (in
// decimal), values and descriptions of its object, field and second field,
// and the type, code and text of its error.
class clsPropiedadesError {
public:
    QString strObjeto_Nombre;
    QString strObjeto_Descripcion;
    QString strObjeto_Index;
    QString strCampo_Nombre;
    QString strCampo_Index;
    QString strCampo_Descripcion;
    QString strCampo_Valor;
    QString strCampoAdicional_Nombre;
    QString strCampoAdicional_Index;
    QString strCampoAdicional_Descripcion;
    QString strCampoAdicional_Valor;
    QString strError_Tipo;
    qint32 strError_Codigo = 0;
    QString strError_Descripcion;
    QString strTextoComplementario;
    // The record's own collection, not a copy.
    vb::CollectionPtr colValoresAdicionales;
};

using PropiedadesErrorPtr = std::shared_ptr<clsPropiedadesError>;
