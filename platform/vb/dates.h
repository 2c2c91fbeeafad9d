#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace vb {

// VB's date numbers: days since 1899-12-30 with the time of day as the
// fraction. Before that day the whole part counts back and the fraction still
// adds time: -1.25 is 1899-12-29 06:00.
double toDateNumber(const QDate& date);
double toDateNumber(const QDateTime& dateTime);
// Times are rounded to the millisecond. Out of VB's range (years 100 to 9999)
// raises vb::Error 6.
QDateTime fromDateNumber(double number);
QDate dateFromNumber(double number);

// The date a VB date value stands for when it has no date part (a time
// alone): 1899-12-30.
QDate zeroDate();

// VB's DateSerial/TimeSerial: out-of-range parts carry over (month 13 is
// January of the next year, day 0 the last day of the month before);
// two-digit years 0..29 are 2000..2029 and 30..99 are 1930..1999.
QDate DateSerial(int year, int month, int day);
QTime TimeSerial(int hour, int minute, int second);

// First day of the week for Weekday/DateDiff("ww"): vbSunday = 1 ... vbSaturday = 7.
enum DayOfWeek : int {
    vbUseSystemDayOfWeek = 0,
    vbSunday = 1,
    vbMonday = 2,
    vbTuesday = 3,
    vbWednesday = 4,
    vbThursday = 5,
    vbFriday = 6,
    vbSaturday = 7,
};

int Year(const QDate& d);
int Month(const QDate& d);
int Day(const QDate& d);
// 1 = the first day of the week (Sunday by default, as VB).
int Weekday(const QDate& d, DayOfWeek firstDay = vbSunday);
int Year(const QDateTime& d);
int Month(const QDateTime& d);
int Day(const QDateTime& d);
int Weekday(const QDateTime& d, DayOfWeek firstDay = vbSunday);
int Hour(const QDateTime& d);
int Minute(const QDateTime& d);
int Second(const QDateTime& d);

// Intervals: "yyyy" year, "q" quarter, "m" month, "y" day of year, "d" day,
// "w" weekday, "ww" week, "h" hour, "n" minute, "s" second (any case).
// Adding months keeps the day, cut to the month's last day (31 Jan + 1 month
// is 28 Feb). An unknown interval raises vb::Error 5.
QDateTime DateAdd(const QString& interval, double number, const QDateTime& date);
QDate DateAdd(const QString& interval, double number, const QDate& date);
// Counts the interval boundaries crossed from `from` to `to` (negative when
// `to` is earlier): DateDiff("yyyy", 31/12/2013, 01/01/2014) is 1.
qint64 DateDiff(const QString& interval, const QDateTime& from, const QDateTime& to,
                DayOfWeek firstDay = vbSunday);
qint64 DateDiff(const QString& interval, const QDate& from, const QDate& to, DayOfWeek firstDay = vbSunday);

// VB's Date, Time, Now and Timer.
QDate Date();
QTime Time();
QDateTime Now();
double Timer();

// A QDate/QTime pair as VB holds it (a QDateTime in local time without a
// time zone conversion).
QDateTime makeDateTime(const QDate& date, const QTime& time = QTime(0, 0));

}  // namespace vb
