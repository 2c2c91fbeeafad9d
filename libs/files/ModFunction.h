#pragma once

#include <QString>

// Justification of listing columns, shared by the fields' and the processor's listings.
namespace ModFunction {

// The text brought to `ancho` characters: blanks added after a shorter text; a
// longer one cut only when `cortar` is set, otherwise returned whole.
QString strRellenarTexto(qint16 ancho, const QString& texto, bool cortar);

// The number's decimal digits right-justified in `ancho` (blanks in front); a
// longer number keeps its first `ancho` characters. Zero shows as blanks.
QString strRellenarNumero(qint32 valor, qint16 ancho);

// A definition column that holds a number (sign, digits, decimals, blanks
// around): that number rounded half to even. Anything else gives 0.
// Raises vb::Error 6 beyond the 32-bit range.
long lngNumeroColumna(const QString& texto);

// The leading number of a definition column (0 when it begins with none),
// rounded half to even.
long lngNumeroInicial(const QString& texto);

// The section state of a data file as its records go by: `estado` is " " before
// the first declaration, "I" inside its opening records and "D" inside its
// detail. Updates the state from the record's class ("INI", "DEC", "FIR" or any
// other, compared exactly) and tells whether the record opens a section.
bool booNuevaSeccion(const QString& clase, QString& estado);

}  // namespace ModFunction
