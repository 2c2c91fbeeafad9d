/*
 * Checks dates as day numbers and the calendar functions built on them. The whole part of a number
 * counts days from 30 December 1899 and the fraction is the time of day. The calendar functions
 * differ in how they treat a day that does not exist: DateSerial carries the excess into the next
 * month, while DateAdd stops at the end of the month. DateDiff counts the calendar boundaries
 * between two moments, not the time elapsed.
 */
#include "platform/vb/dates.h"
#include "platform/testmain/testsupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::errorOf;

TEST(Dates, NumbersCountFrom18991230) {
    struct Case {
        double number;
        QDateTime value;
    };
    // Below zero the fraction still counts forward from midnight: -1.25 is day -1, 29 December,
    // plus a quarter of a day, so 6:00 on the 29th and not 18:00 on the 28th.
    const Case cases[] = {
        {0, vb::makeDateTime(QDate(1899, 12, 30))},
        {1, vb::makeDateTime(QDate(1899, 12, 31))},
        {2, vb::makeDateTime(QDate(1900, 1, 1))},
        {41703, vb::makeDateTime(QDate(2014, 3, 5))},
        {41703.75, vb::makeDateTime(QDate(2014, 3, 5), QTime(18, 0))},
        {-1.25, vb::makeDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-2, vb::makeDateTime(QDate(1899, 12, 28))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::fromDateNumber(c.number), c.value) << c.number;
        EXPECT_DOUBLE_EQ(vb::toDateNumber(c.value), c.number) << c.number;
    }
    EXPECT_DOUBLE_EQ(vb::toDateNumber(QDate(2014, 3, 5)), 41703);
    // One third has no exact double, yet the time has to be 8:00 to the millisecond.
    EXPECT_EQ(vb::fromDateNumber(1.0 / 3).time(), QTime(8, 0));
    // Three million days lead past the year 9999.
    EXPECT_EQ(errorOf([] { vb::fromDateNumber(3e6); }), vb::err::Overflow);
}

TEST(Dates, DateSerialCarriesOver) {
    EXPECT_EQ(vb::DateSerial(2014, 13, 1), QDate(2015, 1, 1));
    // Day 0 is the day before the first, so the last of the previous month. In the same way 31
    // February 2014 is three days past the 28th, 3 March.
    EXPECT_EQ(vb::DateSerial(2014, 3, 0), QDate(2014, 2, 28));
    EXPECT_EQ(vb::DateSerial(2014, 0, 1), QDate(2013, 12, 1));
    EXPECT_EQ(vb::DateSerial(2014, 2, 31), QDate(2014, 3, 3));
    // Years of two digits get a century: 14 falls in 2014 and 45 in 1945.
    EXPECT_EQ(vb::DateSerial(14, 1, 1), QDate(2014, 1, 1));
    EXPECT_EQ(vb::DateSerial(45, 1, 1), QDate(1945, 1, 1));
    // 25 hours less one second is 24:59:59, and the full day is dropped.
    EXPECT_EQ(vb::TimeSerial(25, 0, -1), QTime(0, 59, 59));
}

TEST(Dates, DateAddKeepsTheDayWithinTheMonth) {
    const QDateTime jan31 = vb::makeDateTime(QDate(2014, 1, 31), QTime(10, 0));
    EXPECT_EQ(vb::DateAdd("m", 1, jan31), vb::makeDateTime(QDate(2014, 2, 28), QTime(10, 0)));
    EXPECT_EQ(vb::DateAdd("q", 1, QDate(2014, 1, 31)), QDate(2014, 4, 30));
    EXPECT_EQ(vb::DateAdd("yyyy", 1, QDate(2012, 2, 29)), QDate(2013, 2, 28));
    EXPECT_EQ(vb::DateAdd("D", -1, QDate(2014, 3, 1)), QDate(2014, 2, 28));
    EXPECT_EQ(vb::DateAdd("ww", 2, QDate(2014, 3, 1)), QDate(2014, 3, 15));
    EXPECT_EQ(vb::DateAdd("h", 15, jan31), vb::makeDateTime(QDate(2014, 2, 1), QTime(1, 0)));
    // Minutes are "n" because "m" means months. 601 minutes are 10 hours and 1 minute, so 10:00
    // goes back past midnight to 23:59.
    EXPECT_EQ(vb::DateAdd("n", -601, jan31), vb::makeDateTime(QDate(2014, 1, 30), QTime(23, 59)));
    EXPECT_EQ(errorOf([&] { vb::DateAdd("x", 1, jan31); }), vb::err::InvalidProcedureCall);
}

TEST(Dates, DateDiffCountsBoundaries) {
    const auto dt = [](int y, int mo, int d, int h = 0, int mi = 0) { return vb::makeDateTime(QDate(y, mo, d), QTime(h, mi)); };
    struct Case {
        const char* interval;
        QDateTime from, to;
        qint64 result;
    };
    // Two minutes across midnight count as one day, and one minute across the hour as one hour.
    // "w" is the exception: it counts full spans of seven days, so 13 days give 1.
    const Case cases[] = {
        {"yyyy", dt(2013, 12, 31), dt(2014, 1, 1), 1},
        {"m", dt(2014, 1, 31), dt(2014, 2, 1), 1},
        {"q", dt(2014, 3, 31), dt(2014, 4, 1), 1},
        {"d", dt(2014, 3, 5, 23, 59), dt(2014, 3, 6, 0, 1), 1},
        {"d", dt(2014, 3, 6), dt(2014, 3, 5), -1},
        {"w", dt(2014, 3, 1), dt(2014, 3, 14), 1},
        {"ww", dt(2014, 3, 1), dt(2014, 3, 2), 1},  // Saturday to Sunday crosses a week
        {"h", dt(2014, 3, 5, 10, 59), dt(2014, 3, 5, 11, 0), 1},
        {"n", dt(2014, 3, 5, 10, 0), dt(2014, 3, 5, 9, 30), -30},
    };
    for (const Case& c : cases) EXPECT_EQ(vb::DateDiff(c.interval, c.from, c.to), c.result) << c.interval;
}

TEST(Dates, WeekdayCountsFromTheFirstDay) {
    const QDate wednesday(2014, 3, 5);
    // Sunday is day 1 unless another first day is passed, so a Wednesday is 4, or 3 when counting
    // from Monday.
    EXPECT_EQ(vb::Weekday(wednesday), 4);
    EXPECT_EQ(vb::Weekday(wednesday, vb::vbMonday), 3);
    EXPECT_EQ(vb::Weekday(QDate(2014, 3, 9)), 1);
    EXPECT_EQ(vb::Weekday(QDate(2014, 3, 9), vb::vbMonday), 7);
    EXPECT_EQ(vb::Year(wednesday), 2014);
    EXPECT_EQ(vb::Month(wednesday), 3);
    EXPECT_EQ(vb::Day(wednesday), 5);
}

}  // namespace
