#pragma once

#include "libs/files/AlmacenFormatos.h"

#include <memory>

namespace dao {
class Database;
}

// A format table read straight from an open database, for the callers that
// hold the database itself. Rows come as the query routine of the general
// modules gives them: texts keyed by the column name trimmed and upper-cased,
// a Null as an empty text. A failed query shows "Consulta Base Datos".
class AlmacenFormatosDAO : public AlmacenFormatos {
public:
    explicit AlmacenFormatosDAO(std::shared_ptr<dao::Database> p_Dtb);

    bool booRecuperarDatosSQL(const QString& p_strSQL, const QVariantList& p_Parametros,
                              vb::Collection& p_Datos) override;

private:
    std::shared_ptr<dao::Database> m_Dtb;
};
