#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The compression service a host hands the document manager: the manager packs
// and unpacks document files and print libraries through it and never itself.
// Groups and services by name: group "ZIP"; "COMPRIMIR" (parameters "FICHERO",
// "FIC_ZIP"), "DESCOMPRIMIR" ("FIC_ZIP", "FICHERO"), "DESCOMPRIMIR_CARPETA"
// ("FIC_ZIP", "CARPETA"). The service may add lines to the caller's log or put
// another collection in its place; the caller goes on with whatever it holds.
class IServicioCompresion {
public:
    virtual ~IServicioCompresion() = default;
    virtual bool booEjecutarServicio(const QString& p_strGrupo, const QString& p_strServicio,
                                     const vb::CollectionPtr& p_colParametros, vb::CollectionPtr& p_colLog) = 0;
};
