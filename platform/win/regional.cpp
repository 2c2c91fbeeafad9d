#include "platform/win/regional.h"

#include <QRegularExpression>

namespace win {
namespace {

// The runtime keeps a separator as one character (its last, as the regional
// check reads it) or as the whole text; either way the locale's text fits.
QChar separatorAs(const QString& text, QChar fallback) { return text.isEmpty() ? fallback : text.back(); }
[[maybe_unused]] QString separatorAs(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

// The first character of a date or time pattern that is no part of a field.
QChar separatorOf(const QString& pattern, QChar fallback) {
    for (QChar c : pattern)
        if (!c.isLetter() && c != u'\'') return c;
    return fallback;
}

// Windows' long time form has no time zone; Qt's long format may carry one.
QString withoutTimeZone(QString pattern) {
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?"));
    return pattern.remove(zone).trimmed();
}

// Dates keep a fixed width as Windows' short date does: two-digit day and
// month, four-digit year (a two-digit year would make 1915 and 2015 alike).
QString widenedDate(const QString& pattern) {
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c) ++run;
        if ((c == u'd' || c == u'M') && run == 1) out += QString(2, c);
        else if (c == u'y' && run < 4) out += QStringLiteral("yyyy");
        else out += pattern.mid(i, run);
        i += run;
    }
    return out;
}

}  // namespace

vb::RegionalSettings regionalSettingsFrom(const QLocale& locale) {
    vb::RegionalSettings s;
    // A machine without regional preferences (the C locale of servers and
    // build machines) keeps the program's own Spanish settings.
    if (locale.language() == QLocale::C) return s;
    s.decimal = separatorAs(locale.decimalPoint(), s.decimal);
    s.thousands = separatorAs(locale.groupSeparator(), s.thousands);
    if (!locale.currencySymbol().isEmpty()) s.currencySymbol = locale.currencySymbol();
    s.shortDate = widenedDate(locale.dateFormat(QLocale::ShortFormat));
    s.longTime = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    s.dateSeparator = separatorOf(s.shortDate, s.dateSeparator);
    s.timeSeparator = separatorOf(s.longTime, s.timeSeparator);
    // VB writes Booleans in the language of the system.
    if (locale.language() != QLocale::Spanish) {
        s.trueText = QStringLiteral("True");
        s.falseText = QStringLiteral("False");
    }
    return s;
}

void installSystemRegionalSettings() { vb::setRegional(regionalSettingsFrom(QLocale::system())); }

}  // namespace win
