#pragma once

#include "platform/vb/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vb {

// VB's conversion functions on Variants. Numbers in text are read in the
// regional form (vb::regional(): "1.234,5" is 1234.5 under the Spanish
// settings; the point is the thousands separator there, so "1.5" reads 15, as
// in VB). Empty converts to 0 / "" / False; Null raises error 94; text that is
// not a number raises 13; a value out of range raises 6.

// Val: the leading number of a text with a decimal point whatever the regional
// settings; blanks, tabs and line feeds anywhere are skipped ("1 2 3" is 123);
// stops at the first other character ("12abc" is 12); "&H1F"/"&O17" are hex and
// octal (four hex digits or fewer read as a 16-bit Integer: "&HFFFF" is -1);
// an exponent E or D is read ("1e3" is 1000). No number gives 0.
double Val(const QString& text);
double Val(const QVariant& value);

// Rounds half to even: CLng(2.5) is 2, CLng(3.5) is 4, CLng(-2.5) is -2.
qint32 CLng(const QVariant& value);
qint32 CLng(double value);
qint32 CLng(Currency value);
qint16 CInt(const QVariant& value);
qint16 CInt(double value);
qint16 CInt(Currency value);
qint64 CLngLng(const QVariant& value);
quint8 CByte(const QVariant& value);
double CDbl(const QVariant& value);
double CDbl(Currency value);
Currency CCur(const QVariant& value);  // half to even at four decimals
Currency CCur(double value);
// Numbers: non-zero; text: "True"/"False", the regional words, or a number.
bool CBool(const QVariant& value);
// Text: a regional short date, optionally followed by a time; "yyyy-mm-dd" too.
// Numbers are VB date numbers. Error 13 when it is not a date.
QDateTime CDate(const QVariant& value);

// VB's CStr: numbers with the regional decimal separator and no grouping
// (1234.5 is "1234,5"), up to 15 significant digits ("1E+15" from there on and
// below 0.0001 as VB does); Currency with its four decimals at most; Booleans
// as the regional words ("Verdadero"/"Falso" under the Spanish settings); dates as the short date, plus the time when there is one; Empty "".
QString CStr(const QVariant& value);
QString CStr(double value);
QString CStr(int value);
QString CStr(qint64 value);
QString CStr(long value);
QString CStr(Currency value);
QString CStr(bool value);
QString CStr(const QString& value);
QString CStr(const char* value);

// VB's Str: a decimal point whatever the regional settings and a leading
// blank for a number that is not negative (Str(1.5) is " 1.5").
QString Str(double value);
// VB's Hex and Oct of a whole number (negative numbers in two's complement of
// 32 bits, as VB shows a Long: Hex(-1) is "FFFFFFFF").
QString Hex(qint64 value);
QString Oct(qint64 value);

// IsNumeric: numbers, Booleans and Empty; text that reads as a number in the
// regional form (blanks around it, a sign, grouping, an exponent, "&H..").
bool IsNumeric(const QVariant& value);
// IsDate: dates, and text that CDate reads. Numbers are not dates.
bool IsDate(const QVariant& value);

// Reads text as a number in the regional form without raising; false when it
// is not one (the core of CDbl and IsNumeric on text).
bool parseRegionalNumber(const QString& text, double& result);

// Nz-like helpers VB code writes often: the value, or the fallback when Null
// or Empty.
QVariant valueOr(const QVariant& value, const QVariant& fallback);

// A Currency in a QVariant.
inline QVariant toVariant(Currency value) { return QVariant::fromValue(value); }

}  // namespace vb
