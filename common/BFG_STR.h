#pragma once

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QString>
#include <QVariant>

// Text procedures the other modules and the windows share: splitting,
// justifying to a fixed width, searching, and the small readers of typed
// values. Searches and comparisons are exact and case-sensitive.
//
// Failures are shown in an information box titled "Funciones generales de
// cadenas de caracteres:" and the procedure's name, unless noted.
namespace BFG_STR {

// Justification kinds and alignments.
constexpr qint16 kTipoTexto = 31;      // blanks; a long text keeps its first characters
constexpr qint16 kTipoNumerico = 33;   // sign dropped, zeros; a long text keeps its last characters
constexpr qint16 kAlinearDerecha = 10;    // filler before the text
constexpr qint16 kAlinearIzquierda = 11;  // filler after the text
constexpr qint16 kAlinearCentro = 12;     // half (rounded down) before, the rest after

// Splits at the first occurrence of the separator ("|" when empty; only its
// first character counts). False only for an empty text.
bool DividirCadena(QString texto, QString separador, QString& izquierda, QString& derecha, bool recortar = false);
// Empties `partes` and fills it with the parts between separators; a separator
// at the very end gives no empty last part. Then empty parts are added up to
// `minimo`, unless adding a part failed (a repeated key when `claves`).
void DescomponerCadena(const QString& texto, const QString& separador, const vb::CollectionPtr& partes,
                       qint16 minimo, bool recortar, bool claves);
// The short form the backup and import libraries carry: parts trimmed, each
// under itself as key, no minimum.
void DescomponerCadena(const QString& texto, const QString& separador, const vb::CollectionPtr& partes);
QString strJustificarTexto(const QString& texto, qint16 alineacion, qint32 ancho);
QString strJustificar(const QString& texto, qint16 tipo, qint16 alineacion, qint32 ancho);
// 1-based position of the last occurrence of the first character sought; 0 when absent.
qint32 strBurcarCaracterDesdeElFinal(const QString& texto, const QString& caracter);
bool booContieneCadena(const QString& texto, const QString& buscado);

// The print engine's additions: its justification returns a variant holding
// the text, its digit test a variant holding a boolean.
QVariant strJustificarTextoVariant(const QString& texto, qint16 alineacion, qint32 ancho);
QVariant booTodoDigitos(const QString& texto);
// The text between the first opening delimiter and the next closing one; ""
// when either is missing or nothing lies between them.
QString strExtraerTextoDelimitado(const QString& texto, const QString& apertura, const QString& cierre);
// Strips double quotes (and the blanks they leave) from both ends.
QString strQuitarComillas(QString texto);

// The print module's readers of typed values. They trap nothing.
bool booValorMarcado(const QString& texto);  // "S" or "X"
qint32 lngValorTexto(const QString& texto);
QString strRecortar(const QString& texto);
// A number written with a decimal point, read as a screen amount.
vb::Currency curTextoDecimalPunto(const QString& texto, qint32 decimales);
// The path shortened to `ancho` characters for display: first piece, "\..."
// and the end of the path; the file name alone, or "#" characters, when even
// that does not fit. Pieces are separated by "\" (or by "/" in a path that
// holds no "\"). An empty path raises.
QString strAcortarRuta(const QString& ruta, qint32 ancho);

}  // namespace BFG_STR
