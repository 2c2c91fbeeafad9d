#pragma once

#include <QString>

#include <functional>

// Small helpers the validators share: character tests and the report of an
// unexpected failure inside a validator. VB's own conversions come from platform/vb.
namespace general::valsupport {

// '0'..'9' only: other Unicode digits are not digits of a typed identifier.
inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// 'A'..'Z' only.
inline bool isUpperLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
// 'A'..'Z' or 'a'..'z'.
inline bool isLetter(QChar c) { return isUpperLetter(c) || (c >= u'a' && c <= u'z'); }
bool allDigits(const QString& text);

// Every blank (the space character only) removed.
QString removeBlanks(const QString& text);

// A whole value written in decimal with at least `width` digits, zeros in front.
QString zeroPadded(qint64 value, int width);

// Runs body; an exception escaping it is reported as the validators report an
// unexpected failure: a box "[number]:description" under the given title. The
// failure's number is handed to onFailure (e.g. to store it as the error number).
// Returns whether body ran to its end.
bool trapFailure(const QString& title, const std::function<void()>& body,
                 const std::function<void(long)>& onFailure = {});

}  // namespace general::valsupport
