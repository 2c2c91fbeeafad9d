#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The header record of a multi-file container entry: items written
// {item},{item},... with no escaping, read back by position.
namespace B_FICHEROS_ESPECIALES {

// Each item trimmed between braces, separated by commas; "" on failure.
QString strComponerRegistroEspecial(const vb::Collection& p_Datos);

// Empties p_Datos and appends the items of the record in order, each trimmed.
// A "}" ends an item, so one inside a name cuts it there; an item left open at
// the end of the text is dropped. Text outside the braces is skipped.
bool booDescomponerRegistroEspecial(const QString& p_strRegistro, vb::Collection& p_Datos);

}  // namespace B_FICHEROS_ESPECIALES
