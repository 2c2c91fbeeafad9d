// CDate and IsDate: dates read from text in the regional order.
#include "platform/vb/conversion.h"
#include "platform/vb/dates.h"
#include "platform/vb/error.h"
#include "platform/vb/regional.h"
#include "platform/vb/variant.h"

#include <QRegularExpression>

namespace vb {

namespace {

// Order of day, month and year in the regional short date ("dd/MM/yyyy" is
// "dmy").
QString fieldOrder(const QString& shortDate) {
    // Collects each letter at its first appearance: "yyyy-MM-dd" gives "ymd". The callers use a
    // letter's position as an index into the captured parts.
    QString order;
    for (QChar c : shortDate) {
        QChar f = c.toLower();
        if ((f == QLatin1Char('d') || f == QLatin1Char('m') || f == QLatin1Char('y')) && !order.contains(f)) order += f;
    }
    // A pattern that lacks one of the three letters falls back to day, month, year, so the lookups
    // in parseDate always find their letter.
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

// The number of digits decides, not the value: "14" becomes 2014 and "85" 1985, but "014" stays 14
// and parseDate then refuses it.
int windowedYear(const QString& text) {
    int year = text.toInt();
    if (text.size() <= 2) year += year < 30 ? 2000 : 1900;
    return year;
}

bool parseTime(const QString& text, QTime& time) {
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp]\\.?\\s*[Mm]\\.?)?$"));
    QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return false;
    int hour = m.captured(1).toInt();
    QString ampm = m.captured(4).toLower();
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12) return false;
        // 12 counts as 0 before the afternoon's 12 hours are added: 12 AM gives 0, 12 PM gives 12
        // and 1 PM gives 13.
        hour = hour % 12 + (ampm.startsWith(QLatin1Char('p')) ? 12 : 0);
    }
    // Missing seconds are an empty capture, which toInt reads as 0. The pattern accepts any two
    // digits, so isValid is what refuses 25:00 or 10:75.
    time = QTime(hour, m.captured(2).toInt(), m.captured(3).toInt());
    return time.isValid();
}

bool parseDate(const QString& text, QDate& date) {
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression local(QStringLiteral("^(\\d{1,4})[-/. ](\\d{1,2})(?:[-/. ](\\d{1,4}))?$"));
    // Text with a four-digit year in front is read as year, month, day whatever the regional
    // order, so this form has to be tried first.
    if (QRegularExpressionMatch m = iso.match(text); m.hasMatch()) {
        // The same years as every other form: a year below 100 would not
        // come back from its date number as it went in.
        const int year = m.captured(1).toInt();
        date = QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
        return date.isValid() && year >= 100;
    }
    QRegularExpressionMatch m = local.match(text);
    if (!m.hasMatch()) return false;
    const QString order = fieldOrder(regional().shortDate);
    QStringList parts{m.captured(1), m.captured(2), m.captured(3)};
    int day = 0, month = 0, year = QDate::currentDate().year();
    if (parts[2].isEmpty()) {  // day and month only: this year ("5/3", never "1.5" or "1 5")
        if (!text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('-'))) return false;
        QString dm = order;
        // Without the year the order has two letters that match the two parts: "mdy" becomes "md",
        // so "5/3" is 3 May.
        dm.remove(QLatin1Char('y'));
        day = parts[dm.indexOf(QLatin1Char('d'))].toInt();
        month = parts[dm.indexOf(QLatin1Char('m'))].toInt();
    } else {
        // With the order "mdy", "5/3/14" gives month 5, day 3 and year 2014.
        day = parts[order.indexOf(QLatin1Char('d'))].toInt();
        month = parts[order.indexOf(QLatin1Char('m'))].toInt();
        year = windowedYear(parts[order.indexOf(QLatin1Char('y'))]);
    }
    date = QDate(year, month, day);
    return date.isValid() && year >= 100 && year <= 9999;
}

// A date, a time, or a date followed by a time.
bool parseDateTimeText(const QString& text, QDateTime& result) {
    // Leaves single spaces only and none at the ends, which the separators in parseDate and the
    // search for the split rely on.
    QString t = text.simplified();
    if (t.isEmpty()) return false;
    QTime time(0, 0);
    if (parseTime(t, time)) {
        result = makeDateTime(zeroDate(), time);
        return true;
    }
    QDate date;
    qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        if (!parseDate(t, date)) return false;
        result = makeDateTime(date);
        return true;
    }
    // The last space before the first colon ends the date. In "5 3 2014 10:30 pm" that is the one
    // before "10"; the spaces inside the date and before "pm" do not split it.
    qsizetype split = t.lastIndexOf(QLatin1Char(' '), colon);
    if (split < 0 || !parseDate(t.left(split).trimmed(), date) || !parseTime(t.mid(split + 1).trimmed(), time))
        return false;
    result = makeDateTime(date, time);
    return true;
}

}  // namespace

// Null raises an error while Empty gives the zero date, so both are settled before the switch on
// the type.
QDateTime CDate(const QVariant& value) {
    if (IsNull(value)) throw Error::standard(err::InvalidUseOfNull);
    if (IsEmpty(value)) return makeDateTime(zeroDate());
    switch (value.typeId()) {
    case QMetaType::QDate: return makeDateTime(value.toDate());
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QTime: return makeDateTime(zeroDate(), value.toTime());
    case QMetaType::QString: {
        QDateTime result;
        // Date forms are tried before numbers. Text that parses as neither raises a type mismatch,
        // and a number outside the date range raises an overflow from fromDateNumber.
        if (parseDateTimeText(value.toString(), result)) return result;
        double number = 0;
        if (parseRegionalNumber(value.toString(), number)) return fromDateNumber(number);
        throw Error::standard(err::TypeMismatch);
    }
    // True is -1 in VB and so becomes 1899-12-29; False is the zero date.
    case QMetaType::Bool: return fromDateNumber(value.toBool() ? -1 : 0);
    default: return fromDateNumber(CDbl(value));
    }
}

// Narrower than CDate: numbers, booleans and text holding only a number give false here, although
// CDate converts them as date numbers. It does not throw for Null or Empty; they are simply not
// dates.
bool IsDate(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return true;
    case QMetaType::QString: {
        QDateTime ignored;
        return parseDateTimeText(value.toString(), ignored);
    }
    default: return false;
    }
}

}  // namespace vb
