#pragma once

#include "platform/vb/currency.h"

#include <QString>
#include <QVariant>

// Value forms: every property value of a business object lives as a memory
// value (MEM), a screen text (PAN), a database text (BAS) and a fixed-format
// file text (FIC); these procedures turn one form into another.
//
// Screen texts always use "," as decimal separator and "." between thousands,
// whatever the machine's regional settings; database and file texts use "."
// and no grouping, and a zero amount or zero whole number is the empty text
// there. Dates live in memory as "DD-MM-YYYY" and times as "HH:MM:SS".
//
// Each procedure traps its own failures: it shows the description in an
// information box titled as noted and returns what the remaining steps make
// of it. Amounts round half away from zero; whole numbers read from text round
// half to even.
namespace FCC {

// --- Separators ------------------------------------------------------------

QString strSeparadorDecimal();  // always ","
QString strSeparadorMiles();    // always "."

// --- Amount parts ----------------------------------------------------------

// Sign ("" or "-"), integer digits and decimal digits of a number text split
// at `separador`: every character other than a digit and the first separator
// is skipped, a sign counts only as the first character, an empty part is "0",
// and decimals beyond `maxDecimales` (when above 0) are cut, not rounded.
void SepararNumeroEnPartes(const QString& texto, const QString& separador, QString& signo, QString& entero,
                           QString& decimales, int maxDecimales);
// The amount made of its parts. An integer part beyond the currency range
// shows "Importe demasiado grande" and makes the amount fail: false here and
// `importe` untouched, so a caller never stores the fraction alone.
bool booFormarCurrency(const QString& signo, const QString& entero, const QString& decimales,
                       vb::Currency& importe);
// Same, as a value; 0 when the amount cannot be formed.
vb::Currency curFormarCurrency(const QString& signo, const QString& entero, const QString& decimales);
// Rounds half away from zero to 0..4 decimals (clamped). Title "Redondear".
vb::Currency curRedondear(vb::Currency importe, int decimales);
// "1234567" -> "1.234.567"; a leading "+" is dropped, a "-" stays in front.
QString strPonerSeparadoresMiles(const QString& texto);

// --- Amounts -----------------------------------------------------------------

// Screen text of an amount; zero (tested before rounding) is "" unless shown.
QString strMEM_PAN_Currency(vb::Currency importe, bool separadorMiles, int decimales, bool mostrarCero);
// Reads a screen amount (decimal comma, points skipped). False, with the value
// kept out of `importe`, when the integer part is beyond the currency range.
bool booPAN_MEM_Currency(const QString& texto, int decimales, vb::Currency& importe);
// Same, as a value; 0 when the text cannot be read.
vb::Currency curPAN_MEM_Currency(const QString& texto, int decimales);
QString strMEM_BAS_Currency(vb::Currency importe, int decimales);
QString strMEM_FIC_Currency(vb::Currency importe, int decimales);
// Reads a database amount; its last "." is the decimal point.
bool booBAS_MEM_Currency(const QString& texto, int decimales, vb::Currency& importe);
vb::Currency curBAS_MEM_Currency(const QString& texto, int decimales);
// "12.5" -> "12,5" when the text has no comma and exactly one point.
QString strPuntoAComa(const QString& texto);
// The text without its first "."; "" when it has none.
QString strQuitarPuntoDecimal(const QString& texto);

// --- Whole numbers, texts and booleans -------------------------------------

QString strLNG_PAN_Long(qint32 valor, int longitud, bool mostrarCero, bool separadorMiles, bool rellenarCeros,
                        bool cerosDerecha, bool cerosIzquierda);
// The short form some libraries carry: zeros on the left exactly when filling.
QString strLNG_PAN_Long(qint32 valor, int longitud, bool mostrarCero, bool separadorMiles, bool rellenarCeros);
// The leading number of the text ("." as decimal point), rounded half to even.
qint32 lngPAN_MEM_Long(const QString& texto);
qint32 lngBAS_MEM_Long(const QString& texto, int longitud);
QString strMEM_PAN_String(const QString& texto, int longitud, const QString& formatoGenerico, bool rellenarCeros,
                          bool cerosDerecha, bool cerosIzquierda);
// The short form some libraries carry: no zero filling.
QString strMEM_PAN_String(const QString& texto, int longitud, const QString& formatoGenerico);
QString strPAN_MEM_String(const QString& texto, int longitud, const QString& formatoGenerico);
QString strBAS_MEM_String(const QString& texto, int longitud, const QString& tipoBaseDatos);
bool booSoloDigitos(const QString& texto);
QString strMEM_PAN_Boolean(bool valor);
bool booPAN_MEM_Boolean(const QString& texto);
bool booBAS_MEM_Boolean(const QString& texto);

// --- Dispatchers by the value's kind ---------------------------------------
// Note the argument orders: they follow the screen format, not the per-type
// procedures.

QString strMEM_PAN(const QVariant& valor, int longitud, int decimales, bool mostrarCero, bool rellenarCeros,
                   bool separadorMiles, const QString& formatoGenerico, bool cerosIzquierda, bool cerosDerecha);
// Trims the caller's text (and, for amounts with `puntoAComa`, turns a lone
// point into the comma). The result is Empty when the text could not become a
// value, so that nothing is stored.
QVariant PAN_MEM(QString& texto, const QString& tipoMemoria, int longitud, int decimales,
                 const QString& formatoGenerico, bool puntoAComa, bool permitirNegativo);
// `n` is the decimals of an amount and the length of a text.
QString strMEM_BAS(const QVariant& valor, int n);

// --- Date and time texts (no procedure here shows a message) ---------------

// Splits a date typed in any accepted form into its parts; two-digit years
// 0..50 become 20xx and 51..99 become 19xx, a missing year becomes 2000.
void DescomponerFecha(const QString& texto, int& dia, int& mes, int& anio);
// The memory date "DD-MM-YYYY", or "" when the text is no acceptable date.
QString strFormatearFecha(const QString& texto);
// "YYYY-MM-DD" (database) to "DD-MM-YYYY"; "" when it is not ten characters.
QString strFechaBAS_MEM(const QString& texto);
// A date in any accepted form to "YYYY-MM-DD"; "" when it is not a date.
QString strFechaMEM_BAS(const QString& texto);
// DDMMYYYY to YYYYMMDD; "" for any other length (no digit check).
QString strFechaAAAAMMDD(const QString& texto);
// Splits "H:M:S" into its parts; there is no compact form ("1230" is 1230 hours).
void DescomponerHora(const QString& texto, int& horas, int& minutos, int& segundos);
// The memory time "HH:MM:SS", or "" when the text is no acceptable time.
QString strFormatearHora(const QString& texto);

}  // namespace FCC
