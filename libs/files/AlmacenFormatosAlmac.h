#pragma once

#include "libs/files/AlmacenFormatos.h"

class clsInterfazAlmacDAO36;

// A format table read through the storage interface of the definitions
// database, as the main program holds it. The storage shows its own box
// ("booRecuperarDatos") when a query fails.
class AlmacenFormatosAlmac : public AlmacenFormatos {
public:
    explicit AlmacenFormatosAlmac(clsInterfazAlmacDAO36& p_objAlmac) : m_objAlmac(p_objAlmac) {}

    bool booRecuperarDatosSQL(const QString& p_strSQL, const QVariantList& p_Parametros,
                              vb::Collection& p_Datos) override;

private:
    clsInterfazAlmacDAO36& m_objAlmac;
};
