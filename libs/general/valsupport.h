#pragma once

#include <QString>

#include <functional>
#include <optional>

// Small helpers the validators share: character tests, the few VB conversions
// they need, and the report of an unexpected failure inside a validator.
namespace general::valsupport {

// '0'..'9' only: other Unicode digits are not digits of a typed identifier.
inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// 'A'..'Z' only.
inline bool isUpperLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
// 'A'..'Z' or 'a'..'z'.
inline bool isLetter(QChar c) { return isUpperLetter(c) || (c >= u'a' && c <= u'z'); }
bool allDigits(const QString& text);

// VB's Trim: blanks (the space character only) removed at both ends.
QString trimBlanks(const QString& text);
// Every blank removed.
QString removeBlanks(const QString& text);

// VB's Val on a text: the number written at its start (blanks skipped, an
// optional sign, digits and "." as decimal point); 0 when none stands there.
double val(const QString& text);

// The number a text reads as, as VB's IsNumeric and CDbl see a typed amount
// (blanks around it, an optional sign, digits with "." or "," as decimal point);
// nothing when the text does not read as a number.
std::optional<double> numberOf(const QString& text);

// A whole value written in decimal with at least `width` digits, zeros in front.
QString zeroPadded(qint64 value, int width);

// Runs body; an exception escaping it is reported as the validators report an
// unexpected failure: a box "[number]:description" under the given title. The
// failure's number is handed to onFailure (e.g. to store it as the error number).
// Returns whether body ran to its end.
bool trapFailure(const QString& title, const std::function<void()>& body,
                 const std::function<void(long)>& onFailure = {});

}  // namespace general::valsupport
