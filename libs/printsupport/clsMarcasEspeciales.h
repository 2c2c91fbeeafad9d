#pragma once

#include <QString>

// The one-letter statistical mark of a declaration, from whether the parameters
// file carried the VOV flag, the program-origin mark and whether the declaration
// was imported. Published for other programs; the print module does not use it.
class clsMarcasEspeciales {
public:
    QString strMarcaEstadistica(bool p_booVOV, const QString& p_strTipoOrigen, bool p_booImportado) const;
};
