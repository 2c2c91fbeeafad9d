#pragma once

#include <QString>

// How the object manager reads the texts of a definition row. Each rule
// raises a VB error where the row cannot be read that way.
namespace ReglasLectura {

// Trimmed and upper-cased.
QString codigo(const QString& texto);
// Whether a code is exactly the three-letter code given ("CUR", "LNG"...):
// compared unit by unit, for the look-ups made once per value.
inline bool esCodigo(const QString& texto, const char (&codigo)[4]) {
    return texto.size() == 3 && texto[0] == QLatin1Char(codigo[0]) && texto[1] == QLatin1Char(codigo[1]) &&
           texto[2] == QLatin1Char(codigo[2]);
}
// The code equals the flag letter ("S" or "X"), in any case.
bool bandera(const QString& texto, QChar letra);
// A 32-bit integer in database form ("7", "-3", "12.0"); halves go to the
// even number. Empty or not a number: error 13; out of range: error 6.
qint32 entero(const QString& texto);
// As entero, but an empty (or blank) text is 0.
qint32 enteroOCero(const QString& texto);
// Empty is 0; otherwise the number the text starts with ("." as decimal
// point, 0 when it starts with none), halves to even, as a 16-bit integer.
qint16 decimales(const QString& texto);
// The number the text starts with, halves to even, as a 32-bit integer (error
// 6 out of range).
qint32 enteroInicial(const QString& texto);

}  // namespace ReglasLectura
