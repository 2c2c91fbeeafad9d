/*
 * Converts between Qt dates and VB date numbers and does VB's date arithmetic on top of that.
 * Everything is measured from zeroDate(): whole days through dayNumber, and hours, minutes and
 * seconds through a signed millisecond line on which ordinary addition and division work. Month,
 * quarter and year steps go through addMonths instead, because their length in days varies.
 * Failures leave as vb::Error exceptions: overflow for dates or numbers out of range, an invalid
 * call for an unknown interval. No state is kept between calls.
 */
#include "platform/vb/dates.h"

#include "platform/vb/error.h"

#include <cmath>

namespace vb {

namespace {

constexpr qint64 kMsPerDay = 86400000;

// Negative before the zero date: 1899-12-29 is -1.
qint64 dayNumber(const QDate& d) { return zeroDate().daysTo(d); }

// Milliseconds on a straight line (negative days count back whole days and
// add the time forward), for DateDiff and DateAdd of hours and below.
qint64 linearMs(const QDateTime& d) { return dayNumber(d.date()) * kMsPerDay + d.time().msecsSinceStartOfDay(); }

// Undoes linearMs. Days are rounded down, not toward zero, so the rest is a valid time of day: -1
// ms gives day -1 and 86399999 ms, which is 1899-12-29 23:59:59.999.
QDateTime fromLinearMs(qint64 ms) {
    qint64 days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    qint64 rest = ms - days * kMsPerDay;
    return makeDateTime(zeroDate().addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

// Validity is tested first, so a QDate that Qt could not build raises the same overflow as a year
// outside 100 to 9999.
void checkRange(const QDate& d) {
    if (!d.isValid() || d.year() < 100 || d.year() > 9999) throw Error::standard(err::Overflow);
}

// Counts months from year 0, then splits the sum again. For 31 January 2013 plus 1 the total is
// 24157, which gives year 2013 and month 2, and the day is cut from 31 to 28.
QDate addMonths(const QDate& d, qint64 months) {
    qint64 total = qint64(d.year()) * 12 + (d.month() - 1) + months;
    int year = int(total / 12);
    int month = int(total % 12) + 1;
    QDate first(year, month, 1);
    // Must come before daysInMonth, which needs a valid month to give a usable length.
    checkRange(first);
    return QDate(year, month, std::min(d.day(), first.daysInMonth()));
}

// Drops the fraction toward zero: 1.9 gives 1 and -1.9 gives -1. NaN and infinities are refused
// first because casting them to an integer is undefined.
qint64 wholeNumber(double number) {
    if (!std::isfinite(number) || std::fabs(number) > 1e15) throw Error::standard(err::Overflow);
    return qint64(std::trunc(number));
}

// C++ division cuts toward zero; this takes one off when the signs differ and something remains,
// so -1 / 7 gives -1 instead of 0. The divisor must not be zero.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Day index of the start of the week holding d, with `firstDay` starting weeks.
qint64 weekIndex(const QDate& d, DayOfWeek firstDay) {
    // Steps back to the first day of the week holding d. Only the difference of two indexes with
    // the same firstDay has a meaning.
    qint64 n = dayNumber(d) - (Weekday(d, firstDay) - 1);
    return floorDiv(n, 7);
}

QString intervalOf(const QString& interval) { return interval.trimmed().toLower(); }

}  // namespace

QDate zeroDate() { return QDate(1899, 12, 30); }

QDateTime makeDateTime(const QDate& date, const QTime& time) { return QDateTime(date, time); }

double toDateNumber(const QDate& date) { return double(dayNumber(date)); }

double toDateNumber(const QDateTime& dateTime) {
    double days = double(dayNumber(dateTime.date()));
    double fraction = dateTime.time().msecsSinceStartOfDay() / double(kMsPerDay);
    // The fraction moves away from zero on negative days: 1899-12-28 18:00 is -2 - 0.75 = -2.75.
    // Adding it would give -1.25, which is a time on the 29th.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime fromDateNumber(double number) {
    if (!std::isfinite(number) || number < -657434.0 || number >= 2958466.0) throw Error::standard(err::Overflow);
    double whole = std::trunc(number);
    qint64 ms = std::llround(std::fabs(number - whole) * kMsPerDay);
    QDate date = zeroDate().addDays(qint64(whole));
    if (ms >= kMsPerDay) {  // rounding reached the next day
        ms -= kMsPerDay;
        date = date.addDays(whole < 0 ? -1 : 1);
    }
    return makeDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDate dateFromNumber(double number) { return fromDateNumber(number).date(); }

QDate DateSerial(int year, int month, int day) {
    // Years are widened before any arithmetic, so months and days carry from the four-digit year.
    if (year >= 0 && year < 30) year += 2000;
    else if (year >= 30 && year < 100) year += 1900;
    // Months are applied to day 1, where addMonths has nothing to cut, and days are added
    // afterwards. This lets days carry over: month 2, day 31 of 2013 becomes 3 March.
    QDate first = addMonths(QDate(year, 1, 1), month - 1);
    QDate result = first.addDays(day - 1);
    checkRange(result);
    return result;
}

QTime TimeSerial(int hour, int minute, int second) {
    qint64 total = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    // The remainder of a negative total is negative, so a day is added and the remainder taken
    // again: -1 second gives 86399, or 23:59:59. Hour 25 wraps to 01:00.
    total = ((total % 86400) + 86400) % 86400;
    return QTime::fromMSecsSinceStartOfDay(int(total * 1000));
}

int Year(const QDate& d) { return d.year(); }
int Month(const QDate& d) { return d.month(); }
int Day(const QDate& d) { return d.day(); }
int Weekday(const QDate& d, DayOfWeek firstDay) {
    // The system setting is not looked up; it counts as Monday.
    int first = firstDay == vbUseSystemDayOfWeek ? vbMonday : int(firstDay);
    int sundayBased = d.dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
    // With weeks starting on Monday, a Sunday has sundayBased 1 and gives (1 - 2 + 7) % 7 + 1 = 7.
    // The added 7 keeps the remainder from going negative.
    return (sundayBased - first + 7) % 7 + 1;
}
int Year(const QDateTime& d) { return d.date().year(); }
int Month(const QDateTime& d) { return d.date().month(); }
int Day(const QDateTime& d) { return d.date().day(); }
int Weekday(const QDateTime& d, DayOfWeek firstDay) { return Weekday(d.date(), firstDay); }
int Hour(const QDateTime& d) { return d.time().hour(); }
int Minute(const QDateTime& d) { return d.time().minute(); }
int Second(const QDateTime& d) { return d.time().second(); }

// Date intervals leave the time of day alone; "h", "n" and "s" go through the millisecond line and
// can change the date. "d", "y" and "w" all add calendar days.
QDateTime DateAdd(const QString& interval, double number, const QDateTime& date) {
    const QString i = intervalOf(interval);
    qint64 n = wholeNumber(number);
    QDateTime result;
    if (i == QLatin1String("yyyy")) result = makeDateTime(addMonths(date.date(), n * 12), date.time());
    else if (i == QLatin1String("q")) result = makeDateTime(addMonths(date.date(), n * 3), date.time());
    else if (i == QLatin1String("m")) result = makeDateTime(addMonths(date.date(), n), date.time());
    else if (i == QLatin1String("d") || i == QLatin1String("y") || i == QLatin1String("w"))
        result = makeDateTime(date.date().addDays(n), date.time());
    else if (i == QLatin1String("ww")) result = makeDateTime(date.date().addDays(n * 7), date.time());
    else if (i == QLatin1String("h")) result = fromLinearMs(linearMs(date) + n * 3600000);
    else if (i == QLatin1String("n")) result = fromLinearMs(linearMs(date) + n * 60000);
    else if (i == QLatin1String("s")) result = fromLinearMs(linearMs(date) + n * 1000);
    else throw Error::standard(err::InvalidProcedureCall);
    checkRange(result.date());
    return result;
}

// The date counts as midnight and the resulting time is dropped: adding 23 hours changes nothing,
// adding -1 hour gives the day before.
QDate DateAdd(const QString& interval, double number, const QDate& date) {
    return DateAdd(interval, number, makeDateTime(date)).date();
}

qint64 DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to, DayOfWeek firstDay) {
    const QString i = intervalOf(interval);
    const QDate a = from.date(), b = to.date();
    if (i == QLatin1String("yyyy")) return b.year() - a.year();
    if (i == QLatin1String("q")) return (qint64(b.year()) * 4 + (b.month() - 1) / 3) - (qint64(a.year()) * 4 + (a.month() - 1) / 3);
    if (i == QLatin1String("m")) return (qint64(b.year()) * 12 + b.month()) - (qint64(a.year()) * 12 + a.month());
    if (i == QLatin1String("d") || i == QLatin1String("y")) return a.daysTo(b);
    // Counts full spans of seven days, unlike "ww", which counts week starts: from a Saturday to
    // the next day "w" gives 0 and "ww" gives 1.
    if (i == QLatin1String("w")) return a.daysTo(b) / 7;
    if (i == QLatin1String("ww")) return weekIndex(b, firstDay) - weekIndex(a, firstDay);
    // Each end is rounded down before subtracting, so 10:59 to 11:00 counts as one hour; dividing
    // the difference would give 0.
    if (i == QLatin1String("h")) return floorDiv(linearMs(to), 3600000) - floorDiv(linearMs(from), 3600000);
    if (i == QLatin1String("n")) return floorDiv(linearMs(to), 60000) - floorDiv(linearMs(from), 60000);
    if (i == QLatin1String("s")) return floorDiv(linearMs(to), 1000) - floorDiv(linearMs(from), 1000);
    throw Error::standard(err::InvalidProcedureCall);
}

qint64 DateDiff(const QString& interval, const QDate& from, const QDate& to, DayOfWeek firstDay) {
    return DateDiff(interval, makeDateTime(from), makeDateTime(to), firstDay);
}

QDate Date() { return QDate::currentDate(); }

QTime Time() {
    QTime t = QTime::currentTime();
    return QTime(t.hour(), t.minute(), t.second());
}

QDateTime Now() {
    const QDateTime now = QDateTime::currentDateTime();  // one reading, so midnight cannot split it
    const QTime t = now.time();
    return makeDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

// Seconds since midnight with milliseconds, so the value starts again from 0 each day.
double Timer() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

}  // namespace vb
