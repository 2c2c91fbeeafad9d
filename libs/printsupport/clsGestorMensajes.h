#pragma once

#include "libs/printsupport/clsTablaMensajes.h"

#include <QString>

#include <memory>

namespace dao {
class Database;
}

namespace KZM14_GMI {

// The Spanish or Basque text of a print-module message, found by its code and
// its type (the type words of the log: "MEN", "GRV", "AVI").
class clsGestorMensajes {
public:
    // Replaces the content by the rows of the table; False when a row repeats an
    // earlier row's type and code (the earlier one stays) or the query fails.
    bool booCargarMensajes(const std::shared_ptr<dao::Database>& p_Dtb, const QString& p_strTabla);
    // The text, trimmed: Basque for "E", Spanish for any other language.
    QString strMensaje(const QString& p_strCodigo, const QString& p_strTipo, const QString& p_strIdioma) const;

private:
    clsTablaMensajes m_tabla;
};

}  // namespace KZM14_GMI
