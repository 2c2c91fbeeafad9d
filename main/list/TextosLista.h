#pragma once

#include <QString>

// The main program's string table as the record list control and its dialogs
// use it: Spanish texts under 101 to 125, Basque ones under the same number
// plus 100. Callers add their language offset (0 or 100) to the Spanish number.
namespace TextosLista {

// The text under the identifier; an identifier the table lacks raises error 326,
// as reading a missing resource string does.
QString strTexto(int identificador);

}  // namespace TextosLista
