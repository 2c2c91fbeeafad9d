// Format of dates and times: VB's tokens, in either letter case.
#include "platform/vb/dates.h"
#include "platform/vb/formatdetail.h"
#include "platform/vb/regional.h"

#include <QLocale>

#include <cstring>

#include <vector>

namespace vb::detail {

namespace {

// Month tokens of one or two letters may become Minute in the last pass of tokenize, so "m" is
// settled only once the whole pattern has been read.
enum class Field { Literal, Day, Weekday, WeekOfYear, Month, Minute, Quarter, Year, Hour, Second, AmPm, General, LongTime };

struct Token {
    Field field;
    // Negative for tokens made from "w": render uses the sign to tell a weekday number ("w") from
    // a day name ("ddd", "dddd"), as both are Field::Weekday.
    int width = 0;     // run length of the letter
    QString text;      // literal text, or the AM/PM form
};

// Day and month names come from this fixed locale, whatever regional() holds; the regional
// settings supply the separators and the short date and long time patterns.
const QLocale& spanish() {
    static const QLocale locale(QLocale::Spanish, QLocale::Spain);
    return locale;
}

// Counts equal letters from i on, ignoring case, so "Mm" is a run of 2. The index i must lie
// inside p; the result is at least 1.
qsizetype runLength(const QString& p, qsizetype i) {
    qsizetype n = 1;
    while (i + n < p.size() && p[i + n].toLower() == p[i].toLower()) ++n;
    return n;
}

bool startsWithAt(const QString& p, qsizetype i, const char* what) {
    return QStringView(p).mid(i).startsWith(QLatin1String(what), Qt::CaseInsensitive);
}

// Splits the pattern from left to right, then decides which "m" tokens mean minutes. The loop
// header has no increment, so each branch must move i forward itself.
std::vector<Token> tokenize(const QString& p) {
    const RegionalSettings r = regional();
    std::vector<Token> tokens;
    auto literal = [&](const QString& t) { tokens.push_back({Field::Literal, 0, t}); };
    for (qsizetype i = 0; i < p.size();) {
        QChar c = p[i].toLower();
        qsizetype n = runLength(p, i);
        if (p[i] == QLatin1Char('"')) {
            qsizetype close = p.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the pattern as literal text; i then ends past
            // the end, which stops the loop.
            if (close < 0) close = p.size();
            literal(p.mid(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (p[i] == QLatin1Char('\\')) {
            // The character after a backslash is taken as it stands, even a token letter. A
            // backslash at the very end adds nothing.
            if (i + 1 < p.size()) literal(QString(p[i + 1]));
            i += 2;
            continue;
        }
        // Tested before the single letters, or the "m" in "am/pm" would be read as a month and its
        // "/" as the date separator. The token keeps the text as written because ampmText looks at
        // its letter case.
        for (const char* ampm : {"am/pm", "a/p", "ampm"}) {
            if (startsWithAt(p, i, ampm)) {
                tokens.push_back({Field::AmPm, 0, p.mid(i, qsizetype(strlen(ampm)))});
                i += qsizetype(strlen(ampm));
                goto next;
            }
        }
        // Three or four letters give a day name. The other lengths stay Field::Day, where dayText
        // makes a number from 1 or 2 and a whole date from 5 or more.
        if (c == QLatin1Char('d')) tokens.push_back({n >= 3 && n <= 4 ? Field::Weekday : Field::Day, int(n), {}});
        else if (c == QLatin1Char('w')) tokens.push_back({n >= 2 ? Field::WeekOfYear : Field::Weekday, -int(n), {}});
        else if (c == QLatin1Char('m')) tokens.push_back({Field::Month, int(n), {}});
        else if (c == QLatin1Char('n')) tokens.push_back({Field::Minute, int(n), {}});
        else if (c == QLatin1Char('q')) tokens.push_back({Field::Quarter, int(n), {}});
        else if (c == QLatin1Char('y')) tokens.push_back({Field::Year, int(n), {}});
        else if (c == QLatin1Char('h')) tokens.push_back({Field::Hour, int(n), {}});
        else if (c == QLatin1Char('s')) tokens.push_back({Field::Second, int(n), {}});
        else if (c == QLatin1Char('c')) tokens.push_back({Field::General, 1, {}});
        else if (c == QLatin1Char('t') && n == 5) tokens.push_back({Field::LongTime, 5, {}});
        else if (c == QLatin1Char('/')) { literal(QString(r.dateSeparator)); n = 1; }
        else if (c == QLatin1Char(':')) { literal(QString(r.timeSeparator)); n = 1; }
        else { literal(QString(p[i])); n = 1; }
        // Letter tokens consume their whole run. Separators and plain characters set n to 1 first,
        // so "//" gives two separators.
        i += n;
    next:;
    }
    // "m" is minutes right after an hour or right before a second.
    for (size_t k = 0; k < tokens.size(); ++k) {
        // "mmm" and longer ask for a month name and are never minutes.
        if (tokens[k].field != Field::Month || tokens[k].width > 2) continue;
        // Literals are skipped, so the separator in "h:mm" does not hide the hour from the "mm".
        auto previous = [&]() -> const Token* {
            for (size_t j = k; j-- > 0;)
                if (tokens[j].field != Field::Literal) return &tokens[j];
            return nullptr;
        }();
        auto following = [&]() -> const Token* {
            for (size_t j = k + 1; j < tokens.size(); ++j)
                if (tokens[j].field != Field::Literal) return &tokens[j];
            return nullptr;
        }();
        // In "dd/mm/yyyy hh:mm" the first "mm" has Day before it and Year after it and stays a
        // month; the second follows Hour and becomes minutes. In "mm:ss" the following Second
        // decides.
        if ((previous && previous->field == Field::Hour) || (following && following->field == Field::Second))
            tokens[k].field = Field::Minute;
    }
    return tokens;
}

QString two(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// Takes the hour on the 24-hour clock: 0 to 11 is morning, 12 to 23 afternoon.
QString ampmText(const QString& form, int hour) {
    bool pm = hour >= 12;
    const QString lower = form.toLower();
    QString text;
    // This form has one fixed spelling and ignores the letter case of the pattern.
    if (lower == QLatin1String("ampm")) return pm ? QStringLiteral("p.m.") : QStringLiteral("a.m.");
    text = lower == QLatin1String("a/p") ? (pm ? QStringLiteral("p") : QStringLiteral("a"))
                                         : (pm ? QStringLiteral("pm") : QStringLiteral("am"));
    // The first letter alone sets the case: "Am/pm" gives "AM" or "PM".
    return form[0].isUpper() ? text.toUpper() : text;
}

// Widths 1 to 4 give one part of the date, 5 the whole date in the regional short pattern, and 6
// or more the long Spanish form.
QString dayText(const QDate& d, int width) {
    switch (width) {
    case 1: return QString::number(d.day());
    case 2: return two(d.day());
    case 3: return spanish().dayName(d.dayOfWeek(), QLocale::ShortFormat);
    case 4: return spanish().dayName(d.dayOfWeek(), QLocale::LongFormat);
    case 5: return d.toString(regional().shortDate);
    default: return spanish().toString(d, QLocale::LongFormat);
    }
}

QString monthText(const QDate& d, int width) {
    switch (width) {
    case 1: return QString::number(d.month());
    case 2: return two(d.month());
    case 3: return spanish().monthName(d.month(), QLocale::ShortFormat);
    default: return spanish().monthName(d.month(), QLocale::LongFormat);
    }
}

// One letter is the day of the year (1 February gives 32), two the last two digits (2005 gives
// "05"), and three or more the full year padded to four digits.
QString yearText(const QDate& d, int width) {
    if (width == 1) return QString::number(d.dayOfYear());
    if (width == 2) return two(d.year() % 100);
    return QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
}

QString render(const Token& t, const QDateTime& v, bool twelveHour) {
    const QDate d = v.date();
    const QTime time = v.time();
    switch (t.field) {
    case Field::Literal: return t.text;
    case Field::Day: return dayText(d, t.width);
    case Field::Weekday: return t.width < 0 ? QString::number(Weekday(d)) : dayText(d, t.width);
    // 1 January is always in week 1, and each Sunday after it starts a new week. In 2014, when 1
    // January was a Wednesday, Sunday the 5th crosses one boundary and gives 2.
    case Field::WeekOfYear: return QString::number(DateDiff(QStringLiteral("ww"), QDate(d.year(), 1, 1), d) + 1);
    case Field::Month: return monthText(d, t.width);
    case Field::Minute: return t.width >= 2 ? two(time.minute()) : QString::number(time.minute());
    // Integer division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3 + 1 = 2.
    case Field::Quarter: return QString::number((d.month() - 1) / 3 + 1);
    case Field::Year: return yearText(d, t.width);
    case Field::Hour: {
        // On the 12-hour clock both 0 and 12 show as 12, and 13 shows as 1.
        int h = twelveHour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
        return t.width >= 2 ? two(h) : QString::number(h);
    }
    case Field::Second: return t.width >= 2 ? two(time.second()) : QString::number(time.second());
    case Field::AmPm: return ampmText(t.text, time.hour());
    case Field::General: return generalDate(v);
    case Field::LongTime: return time.toString(regional().longTime);
    }
    return {};
}

}  // namespace

// Leaves out the part that carries nothing: a time on the zero date shows alone, and a date at
// midnight shows without a time. The zero date at midnight still shows as a date, so the result is
// not blank.
QString generalDate(const QDateTime& value) {
    const RegionalSettings r = regional();
    const bool hasTime = value.time().msecsSinceStartOfDay() != 0;
    const QTime seconds(value.time().hour(), value.time().minute(), value.time().second());
    if (value.date() == zeroDate() && hasTime) return seconds.toString(r.longTime);
    QString out = value.date().toString(r.shortDate);
    if (hasTime) out += QLatin1Char(' ') + seconds.toString(r.longTime);
    return out;
}

QString formatDate(const QDateTime& value, const QString& pattern) {
    const std::vector<Token> tokens = tokenize(pattern);
    bool twelveHour = false;
    // The whole list is scanned before rendering because the AM/PM token usually comes after the
    // hour it affects, as in "h:mm am/pm".
    for (const Token& t : tokens) twelveHour = twelveHour || t.field == Field::AmPm;
    QString out;
    for (const Token& t : tokens) out += render(t, value, twelveHour);
    return out;
}

}  // namespace vb::detail
