#pragma once

#include "platform/vb/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>

namespace vb {

// VB's Format. Numbers: sections "positive;negative;zero;null", digit
// placeholders 0 and #, the decimal point ".", grouping "," between digits
// (a "," just before the point or at the end divides by 1000), "%", "E+"/"E-",
// literals ("-", "(", ")", blanks, "\x", "quoted text"); the output uses the
// regional decimal and thousands separators. Rounds half away from zero on the
// decimal value (Format(2.675, "0.00") is "2,68"; Format(-2.5, "0") is "-3").
// Without a negative section a negative value gets a leading "-", also when it
// rounds to zero ("-0,00"), as VB does.
// Dates (a date value, a pattern of date tokens): d dd ddd dddd ddddd dddddd,
// w ww, m mm mmm mmmm (minutes right after h or before s), q, y yy yyyy,
// h hh, n nn, s ss, AM/PM am/pm A/P a/p, "/" and ":" as the regional date and
// time separators; tokens in either case ("DD/MM/YYYY", "HH:MM:SS").
// Named formats: "General Number", "Currency", "Fixed", "Standard", "Percent",
// "Scientific", "Yes/No", "True/False", "On/Off", "General Date", "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time".
// Text values: a numeric text with a number pattern is formatted as a number,
// a date text with a date pattern as a date, otherwise "@", "&", "<", ">"
// apply or the text is returned as it is. Null gives "" (or the fourth
// section); an empty pattern gives CStr.
QString Format(const QVariant& value, const QString& pattern = QString());
QString Format(double value, const QString& pattern = QString());
QString Format(Currency value, const QString& pattern = QString());
QString Format(const QDate& value, const QString& pattern = QString());
QString Format(const QDateTime& value, const QString& pattern = QString());
QString Format(const QString& value, const QString& pattern = QString());
QString Format(const char* value, const QString& pattern = QString());

// A Format pattern read once and applied to many values: each call gives
// exactly what Format(value, pattern) gives, under the regional settings in
// force at the call, without reading the pattern again. Copies share the
// pattern read; an object may be used from several threads at once.
class FormatPattern {
public:
    FormatPattern();  // the empty pattern
    explicit FormatPattern(const QString& pattern);
    const QString& pattern() const;

    QString operator()(const QVariant& value) const;
    QString operator()(double value) const;
    QString operator()(Currency value) const;
    QString operator()(const QDate& value) const;
    QString operator()(const QDateTime& value) const;
    QString operator()(const QString& value) const;

    struct Parsed;

private:
    std::shared_ptr<const Parsed> m_parsed;
};

// VB's FormatNumber(value, decimals, leading zero, parentheses, grouping) with
// the defaults the regional settings give (a leading zero, no parentheses,
// grouping on).
QString FormatNumber(const QVariant& value, int decimals = 2, bool leadingZero = true,
                     bool negativeInParentheses = false, bool groupDigits = true);

}  // namespace vb
