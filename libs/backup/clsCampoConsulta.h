#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The backup library's own build of the query field: the filing library has
// another class of this name, so this one lives in the library's namespace.
namespace copias {

// One column of the backup content report, loaded from a row of its
// definitions table.
class clsCampoConsulta {
public:
    QString strNombre;
    QString strTipo;
    qint32 lngLongitud = 0;
    QString strAlinecion;
    QString strDescripcion;
    QString strValorSeleccion;
    QString strTitulo;
    bool booVisible = false;
    QString strIdioma;
    QString strCampoTablaCas;
    QString strCampoTablaEus;

    QString strCampoTabla() const { return strIdioma == u"C" ? strCampoTablaCas : strCampoTablaEus; }
    // The row's values keyed by the upper-case column names.
    bool booCargar(const vb::Collection& p_Valores);
    QString strValorSQL() const;
    qint32 lngColAlignment() const;
    QString strValorFormateado(const QString& texto) const;
};

}  // namespace copias
