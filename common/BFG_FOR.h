#pragma once

#include "platform/vb/currency.h"

#include <QString>

// Number texts into their parts and into amounts. A number text may come from
// the user (comma or point as decimal separator, points or commas between
// thousands), from the database (a decimal point) or from the currency type's
// own text; amounts are built rounded half up on their digits to the decimals
// of a unit code ("E": two, anything else: none), with the sign applied after
// rounding, so negative halves round away from zero.
//
// Failures are shown in an information box titled "Funciones generales de
// conversión de formatos:" and the procedure's name.
namespace BFG_FOR {

// Sign "+" or "-", integer digits without leading zeros and decimal digits
// without trailing zeros (each at least "0"), split at the LAST occurrence of
// the one-character separator; every other non-digit is dropped.
void voidTrocearNumero(QString texto, QString& signo, QString& entero, QString& decimales,
                       const QString& separador);
// Split at the first comma or, without one, at a single point (several points
// are thousands); the sign is "" unless the text starts with one; no zeros are
// trimmed and empty digit texts stay empty.
void voidTrocearNumeroAutomatico(QString texto, QString& signo, QString& entero, QString& decimales);
QString strEliminarCerosDerecha(const QString& texto);
QString strEliminarCerosIzquierda(const QString& texto);
// Builds an amount: the integer digits, plus the decimal digits rounded half up
// to the unit's places, negated for "-". An integer part beyond the currency
// range is reported and makes the amount fail (false, `importe` untouched).
bool booCrearCurrency(const QString& signo, const QString& entero, const QString& decimales,
                      const QString& unidad, vb::Currency& importe);
// Same, as a value; 0 when the amount cannot be built.
vb::Currency curCrearCurrency(const QString& signo, const QString& entero, const QString& decimales,
                              const QString& unidad);
// The decimal digits as a fraction rounded half up to `lugares` places ("995"
// with 2 places is 1.0: the carry reaches the units).
double strRedondearDecimales(const QString& digitos, qint16 lugares);
double lngPotencia(qint32 base, qint16 exponente);
// The database number text: "-" only when negative, no leading or trailing
// zeros, "." only when there are decimals. The last non-digit of the text is
// taken as its decimal separator, whatever it is ("1.000" reads as 1).
QString strFormalizarValorBaseDatos(QString texto);
QString strEliminarCaracteresNoNumericos(const QString& texto);
// Reads any number text a user or the database may hold into an amount.
bool booBAS_VAL(const QString& texto, const QString& unidad, vb::Currency& importe);
vb::Currency curBAS_VAL(const QString& texto, const QString& unidad);

// The filing manager's additions: amounts as database and screen texts. For
// screen texts "P" means no decimals and any other code two. A zero amount is
// the empty screen text.
QString strCurrencyVAL_BAS(vb::Currency importe, const QString& unidad);
QString strCurrencyVAL_PAN(vb::Currency importe, const QString& unidad);
QString strCurrencyBAS_PAN(const QString& texto, const QString& unidad);
// Sign, integer digits and decimal digits as a screen text with `numDecimales`
// decimals (cut, never rounded) and "." between thousands when asked.
QString StrValorPantalla(const QString& signo, const QString& entero, const QString& decimales,
                         qint16 numDecimales, bool separadorMiles);
QString strCeroSiVacio(const QString& texto);
QString strIncorporarSeparadoresDeMiles(const QString& texto, const QString& separador);

// The additional-data component's additions: integer codes read from a text in
// the user's regional number format (0 when it is not a number; halves to even).
qint32 lngBAS_VAL(const QString& texto);
double lngPAN_VAL(const QString& texto);

}  // namespace BFG_FOR
