#pragma once

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Small helpers over the platform (waiting, folders, computer name, settings
// files, code pages) and a few text and number helpers. None of them shows a box
// except booConvertir_Cadena_HOST; failures come back through the result.
//
// Arrays that VB numbers from 1 are QStringLists here: element 1 is index 0.
namespace FuncionesBasicas {

// --- Platform ---------------------------------------------------------------------

void Parar(qint32 milisegundos);
// The temporary folder with its final "/", as the platform gives it.
QString strGetTempPath();
QString strGetWindowsDirectory();
QString strGetSystemDirectory();
QString strGetComputerName();
// There are no short names on Linux: a path that is not blank comes back as it is.
QString strGetShortFileName(const QString& ruta);
// True when the path is not blank and names a file or a folder.
bool booExisteFile(const QString& ruta);

// --- Settings files ------------------------------------------------------------------

// The key names of the section into `claves`; their count (0, with one empty
// element in `claves`, for a missing section).
qint16 INI_intLeerSeccion(const QString& fichero, const QString& seccion, QStringList& claves);
// The key's value, at most 254 characters, not trimmed; the default when missing.
QString INI_strLeerString(const QString& fichero, const QString& seccion, const QString& clave,
                          const QString& defecto);
// Non-zero when the value was written.
qint16 INI_intEscribirString(const QString& fichero, const QString& seccion, const QString& clave,
                             const QString& valor);

// --- Texts ---------------------------------------------------------------------------

bool booStrVacio(const QString& texto);
// The path trimmed with "/" appended unless it ends in a separator (case kept).
QString strAddBS(const QString& ruta);

QString strAlinNumeroDer(const QString& numero, qint16 longitud, const QString& relleno);
QString strAlinNumeroIzq(const QString& numero, qint16 longitud, const QString& relleno);
QString strAlinCadenaIzq(const QString& texto, qint16 longitud, const QString& relleno);
QString strAlinCadenaCen(const QString& texto, qint16 longitud, const QString& relleno);
QString strAlinCadenaDer(const QString& texto, qint16 longitud, const QString& relleno);

// Splits at every occurrence of the separator into `piezas`; the number of pieces
// (at most 32767). An empty separator gives the whole text as its one piece.
qint16 intTrocear(const QString& texto, const QString& separador, QStringList& piezas);

// Replaces at most `cuenta` occurrences (a negative count: no limit), counting
// `cuenta` down. The search goes on after each inserted replacement, so a
// replacement that holds the sought text is never found again. Raises vb::Error 6
// when a negative count would pass -32768.
QString strSustituirString(const QString& texto, const QString& buscado, const QString& reemplazo,
                           bool mayusculasMinusculas, qint16& cuenta);

// --- Numbers -------------------------------------------------------------------------

double dblMax(double a, double b);
double dblMin(double a, double b);
// Halves go upwards after scaling (2.5 gives 3, -2.5 gives -2); 0 on overflow.
double dblRound(double valor, qint16 decimales);
// Cut downwards (-2.345 with 2 decimals gives -2.35); whole numbers unchanged.
double dblTruncar(double valor, qint16 decimales);
vb::Currency curRound(vb::Currency valor, qint16 decimales);

// --- Collections ---------------------------------------------------------------------

// Empties the collection and releases it; the number of items removed.
qint32 lngBorrarColeccion(vb::CollectionPtr& coleccion);
// Empties the collection; the number of items removed.
qint32 lngClearColeccion(const vb::CollectionPtr& coleccion);

// --- Code pages and the host conversion ------------------------------------------------

QString strOemToAnsi(const QString& texto);
QString strAnsiToOem(const QString& texto);

// The replacement code of one ANSI code (0 to 255) for the host system, under
// the four options: 1 "*" to blank, 2 "<" ">" to "(" ")", 3 "#" to blank,
// 4 small letters to capitals.
int intCodigoHOST(int codigoAnsi, bool opcion1, bool opcion2, bool opcion3, bool opcion4);
// Rewrites the text in place, one character for one; true when nothing failed.
// A character outside the ANSI code page becomes a blank.
bool booConvertir_Cadena_HOST(QString& texto, qint16 opcion1, qint16 opcion2, qint16 opcion3,
                              qint16 opcion4);
bool booConvertirCadenaHOST_Parcial(QString& texto);      // options 1 and 3
bool booNormalizarCadenaHOST(QString& texto);             // all four options
bool booConvertirCadenaHOST_Mayusculas(QString& texto);   // option 4
// Converted in place with option 4, then to the OEM code page; empty on failure.
QString strConvertirHOST_OEM(QString& texto);

}  // namespace FuncionesBasicas
