/*
 * Tests date formatting and parsing with pattern letters, zone offsets taken from the zone
 * database, and calendar components and same-day checks. The device zone and locale are
 * process-wide. The fixture fixes them to Shanghai and zh_CN and clears them afterwards, and
 * formatters without a zone or locale of their own read those at each use. Dates are built from
 * UTC days with utc(), and the expectations convert them to Shanghai wall time (UTC+8). The last
 * test takes "now" from a manual clock that the test sets.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/Calendar.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/ManualClock.h"

namespace {

using ns::Date;
using ns::DateFormatter;
using ns::Locale;
using ns::TimeZone;

// An unknown name records a non-fatal failure and falls back to UTC, so one missing zone does not
// stop the whole test.
TimeZone zone(const char* name) {
    auto z = TimeZone::timeZoneWithName(name);
    if (!z) ADD_FAILURE() << "no zone " << name;
    return z ? *z : TimeZone::UTC();
}

// Midnight UTC of a calendar day, plus an offset in seconds.
Date utc(int y, int m, int d, double seconds = 0) {
    // Uses a fixed UTC calendar and POSIX locale so the result does not depend on the device zone
    // the fixture sets. The optional result is dereferenced unchecked, so callers must pass a real
    // calendar day.
    ns::Calendar c(TimeZone::UTC(), Locale("en_US_POSIX"));
    ns::DateComponents parts;
    parts.year = y, parts.month = m, parts.day = d;
    return c.dateFromComponents(parts)->dateByAddingTimeInterval(seconds);
}

// The device zone and locale are process-wide; every test here sets them and puts them back.
class DateFormatterTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimeZone::setDefaultTimeZone(zone("Asia/Shanghai"));
        Locale::setCurrentLocale(Locale("zh_CN"));
    }
    // nullopt drops the chosen zone and locale, so later code falls back to the defaults; for the
    // zone that means the settings.
    void TearDown() override {
        TimeZone::setDefaultTimeZone(std::nullopt);
        Locale::setCurrentLocale(std::nullopt);
    }
};

// YYYY is the week-based year and yyyy the calendar year; they differ only for days in a week that
// straddles New Year. The week rules come from the locale. In zh_CN, Monday 2014-12-29 opens the
// week holding Thursday 2015-01-01, which has four days in 2015, so YYYY gives 2015.
TEST_F(DateFormatterTest, WeekBasedYearDiffersFromCalendarYearAtTheEdges) {
    struct Case {
        int y, m, d;
        const char* locale;
        const char* weekYear;  // "YYYYMMdd"
        const char* calendar;  // "yyyyMMdd"
    } cases[] = {
        // zh_CN: Monday-first weeks, 4 days make week 1 (ISO).
        {2014, 12, 28, "zh_CN", "20141228", "20141228"},
        {2014, 12, 29, "zh_CN", "20151229", "20141229"},
        {2015, 1, 1, "zh_CN", "20150101", "20150101"},
        {2016, 1, 1, "zh_CN", "20150101", "20160101"},  // Friday: still in the last week of 2015
        {2016, 1, 3, "zh_CN", "20150103", "20160103"},
        {2016, 1, 4, "zh_CN", "20160104", "20160104"},
        {2020, 12, 31, "zh_CN", "20201231", "20201231"},  // 2020 has 53 weeks
        // en_US: Sunday-first, any day of January makes week 1.
        {2014, 12, 28, "en_US", "20151228", "20141228"},
        {2016, 1, 1, "en_US", "20160101", "20160101"},
        {2015, 12, 26, "en_US", "20151226", "20151226"},
        {2015, 12, 27, "en_US", "20161227", "20151227"},
    };
    for (const auto& c : cases) {
        DateFormatter weekYear("YYYYMMdd"), calendarYear("yyyyMMdd");
        weekYear.setLocale(Locale(c.locale));
        // Midnight UTC plus 4 hours (12h minus the +8h offset) is 04:00 UTC, which is noon on the
        // listed day in Shanghai.
        Date noon = utc(c.y, c.m, c.d, 12 * 3600 - 8 * 3600);  // noon in Shanghai
        EXPECT_EQ(weekYear.stringFromDate(noon), c.weekYear)
            << c.y << "-" << c.m << "-" << c.d << " " << c.locale;
        EXPECT_EQ(calendarYear.stringFromDate(noon), c.calendar) << c.y << "-" << c.m << "-" << c.d;
        // Parsing reads a day whose week-based year is the one written (the day in that calendar year when
        // two days qualify), so the text round-trips.
        auto back = weekYear.dateFromString(c.weekYear);
        ASSERT_TRUE(back) << c.weekYear;
        EXPECT_EQ(weekYear.stringFromDate(*back), c.weekYear);
        // Only matching years are checked after parsing. For 20151229 both 2014-12-29 and
        // 2015-12-29 have week year 2015, the parser takes the one in calendar 2015, so yyyy would
        // print 20151229 and not 20141229.
        if (std::string_view(c.weekYear).substr(0, 4) == std::string_view(c.calendar).substr(0, 4)) {
            EXPECT_EQ(calendarYear.stringFromDate(*back), c.calendar) << c.weekYear;
        }
    }
}

TEST_F(DateFormatterTest, PatternsTheAppUses) {
    Date moment = utc(2014, 3, 5, 7 * 3600 + 8 * 60 + 9.045);  // 15:08:09.045 in Shanghai
    // All cases format in the fixture's Shanghai zone. Quoted text is literal and '' is one
    // apostrophe. Single letters give unpadded numbers, yy gives two digits and y the full year. S
    // keeps only the leading fraction digits, so .045 prints as 0. Brackets, T and x come out as
    // written.
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2014-03-05 15:08:09"},
        {"yyyy-MM-dd", "2014-03-05"},
        {"MM-dd HH:mm", "03-05 15:08"},
        {"MM.dd' 'HH:mm", "03.05 15:08"},
        {"yyyy.MM.dd' 'HH:mm", "2014.03.05 15:08"},
        {"YYYY.MM.dd' 'HH:mm", "2014.03.05 15:08"},
        {"'今天 'HH:mm", "今天 15:08"},
        {"'It''s' H:m:s", "It's 15:8:9"},
        {"yy/M/d", "14/3/5"},
        {"HH:mm:ss.SSS", "15:08:09.045"},
        {"ss.S", "09.0"},
        {"y", "2014"},
        {"[yyyy]Tx", "[2014]Tx"},
    };
    for (const auto& c : cases) {
        DateFormatter f(c.pattern);
        EXPECT_EQ(f.stringFromDate(moment), c.text) << c.pattern;
    }
    // Round trips of the full patterns.
    for (const char* pattern : {"yyyy-MM-dd HH:mm:ss", "HH:mm:ss.SSS", "yyyyMMddHHmmss"}) {
        DateFormatter f(pattern);
        auto back = f.dateFromString(f.stringFromDate(moment));
        ASSERT_TRUE(back) << pattern;
        EXPECT_EQ(f.stringFromDate(*back), f.stringFromDate(moment)) << pattern;
    }
    // SSS reads milliseconds back to within a microsecond of the original moment.
    DateFormatter full("yyyy-MM-dd HH:mm:ss.SSS");
    EXPECT_NEAR(full.dateFromString("2014-03-05 15:08:09.045")->timeIntervalSince1970(),
                moment.timeIntervalSince1970(), 1e-6);
}

TEST_F(DateFormatterTest, TextThatDoesNotMatchParsesToNone) {
    DateFormatter f("yyyy-MM-dd HH:mm:ss");
    // These are rejected: empty text, a missing time, a trailing space, the wrong separator, 30
    // February, month 13, hour 24, minute 60 and non-digits.
    for (const char* bad : {"", "2014-03-05", "2014-03-05 15:08:09 ", "2014/03/05 15:08:09",
                            "2014-02-30 00:00:00", "2014-13-01 00:00:00", "2014-03-05 24:00:00",
                            "2014-03-05 15:60:00", "abcd-03-05 1:2:3", "2014-03-05 15:08:0x"}) {
        EXPECT_FALSE(f.dateFromString(bad)) << bad;
    }
    // Fields that do not abut may be written short; abutting ones need every digit.
    EXPECT_TRUE(f.dateFromString("2014-3-5 1:2:3"));
    DateFormatter packed("yyyyMMdd");
    EXPECT_TRUE(packed.dateFromString("20140305"));
    EXPECT_TRUE(packed.dateFromString("2014035"));  // the last field does not abut: one digit will do
    // 201403 lacks the day entirely, and the space in 2014 0305 breaks the run of abutting fields.
    EXPECT_FALSE(packed.dateFromString("201403"));
    EXPECT_FALSE(packed.dateFromString("2014 0305"));
    // Missing fields default to 1970-01-01 00:00 in the formatter's zone.
    DateFormatter timeOnly("HH:mm");
    timeOnly.setTimeZone(TimeZone::UTC());
    // 01:30 UTC on 1970-01-01 is 90 minutes after the epoch, which is 5400 seconds.
    EXPECT_EQ(timeOnly.dateFromString("01:30")->timeIntervalSince1970(), 5400);
}

TEST_F(DateFormatterTest, DeviceZoneIsReadAtEachUseUnlessTheFormatterHasItsOwn) {
    Date moment = utc(2014, 12, 31, 20 * 3600);  // 2015-01-01 04:00 in Shanghai
    DateFormatter device("yyyy-MM-dd HH:mm");
    DateFormatter fixed("yyyy-MM-dd HH:mm");
    fixed.setTimeZone(TimeZone::UTC());
    EXPECT_EQ(device.stringFromDate(moment), "2015-01-01 04:00");
    EXPECT_EQ(fixed.stringFromDate(moment), "2014-12-31 20:00");

    TimeZone::setDefaultTimeZone(zone("America/New_York"));
    // New York in winter is UTC-5, so the 20:00 UTC moment shows as 15:00. The formatter with its
    // own UTC zone is unaffected.
    EXPECT_EQ(device.stringFromDate(moment), "2014-12-31 15:00");
    EXPECT_EQ(fixed.stringFromDate(moment), "2014-12-31 20:00");

    // Without a chosen zone the settings name it.
    TimeZone::setDefaultTimeZone(std::nullopt);
    // With no chosen zone, platform.timeZone from the settings names it: Tokyo is UTC+9, giving
    // 05:00 on the next day. The override is cleared afterwards because the fixture's TearDown
    // does not reset Bundle state.
    ns::Bundle::setSettingsOverride(
        ns::Value(ns::Dictionary{{"platform", ns::Dictionary{{"timeZone", "Asia/Tokyo"}}}}));
    EXPECT_EQ(TimeZone::defaultTimeZone().name(), "Asia/Tokyo");
    EXPECT_EQ(device.stringFromDate(moment), "2015-01-01 05:00");
    ns::Bundle::setSettingsOverride(std::nullopt);
}

TEST_F(DateFormatterTest, OneFormatterServesSeveralThreads) {
    DateFormatter shared("yyyy-MM-dd HH:mm:ss");
    shared.setTimeZone(TimeZone::UTC());
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    // Each thread covers its own run of days, t*500+i, plus i seconds so the time of day varies.
    // Whole seconds survive the round trip exactly, so any difference counts. Each thread writes
    // only its own element of failures.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                Date d(1388534400.0 + 86400.0 * (t * 500 + i) + i);
                auto back = shared.dateFromString(shared.stringFromDate(d));
                if (!back || back->timeIntervalSince1970() != d.timeIntervalSince1970())
                    ++failures[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(TimeZone, OffsetsFromTheZoneDatabase) {
    TimeZone ny = zone("America/New_York");
    // January gives standard time (-5h) and July daylight time (-4h).
    EXPECT_EQ(ny.secondsFromGMTForDate(utc(2014, 1, 15)), -5 * 3600);
    EXPECT_EQ(ny.secondsFromGMTForDate(utc(2014, 7, 15)), -4 * 3600);
    EXPECT_TRUE(ny.isDaylightSavingTimeForDate(utc(2014, 7, 15)));
    // Far beyond the table the zone's rule text answers.
    EXPECT_EQ(ny.secondsFromGMTForDate(utc(2060, 7, 15)), -4 * 3600);
    EXPECT_EQ(ny.secondsFromGMTForDate(utc(2060, 12, 15)), -5 * 3600);
    // 2014-03-09 06:59:59 UTC is 01:59:59 EST; a second later it is 03:00 EDT.
    EXPECT_EQ(ny.secondsFromGMTForDate(utc(2014, 3, 9, 6 * 3600 + 3599)), -5 * 3600);
    EXPECT_EQ(ny.secondsFromGMTForDate(utc(2014, 3, 9, 7 * 3600)), -4 * 3600);

    EXPECT_EQ(zone("Asia/Shanghai").secondsFromGMTForDate(utc(2014, 7, 1)), 8 * 3600);
    EXPECT_EQ(zone("UTC").secondsFromGMTForDate(utc(2014, 7, 1)), 0);
    // A POSIX-style rule string is accepted; its -8 means eight hours east of GMT.
    EXPECT_EQ(zone("CST-8").secondsFromGMTForDate(utc(2014, 7, 1)), 8 * 3600);
    // -(3h30m) is -12600 seconds, and the zone is named by sign, hours and minutes.
    EXPECT_EQ(TimeZone::timeZoneForSecondsFromGMT(-(3 * 3600 + 1800)).name(), "GMT-0330");
    // Unknown names, file paths and an empty name all give no zone.
    for (const char* bad : {"No/Such_Zone", "../../etc/passwd", "/etc/localtime", ""})
        EXPECT_FALSE(TimeZone::timeZoneWithName(bad)) << bad;

    // Wall times in New York: a skipped one reads with the offset before the change, a repeated one as the
    // later.
    ns::Calendar calendar(ny, Locale("en_US"));
    ns::DateComponents c;
    c.year = 2014, c.month = 3, c.day = 9, c.hour = 2, c.minute = 30;
    // The skipped 02:30 is read with the earlier EST offset: 07:30 UTC, which is 03:30 EDT, so the
    // hour reads 3.
    EXPECT_EQ(calendar.components(*calendar.dateFromComponents(c)).hour, 3);
    c.month = 11, c.day = 2, c.hour = 1, c.minute = 30;
    // The repeated 01:30 on 2 November is taken as the later one, in EST: 01:30 plus 5h is 06:30
    // UTC.
    EXPECT_EQ(calendar.dateFromComponents(c)->timeIntervalSince1970(),
              utc(2014, 11, 2, 6 * 3600 + 1800).timeIntervalSince1970());
}

TEST_F(DateFormatterTest, CalendarComponentsAndSameDayTests) {
    // weekday counts Sunday as 1, so Monday is 2. Under zh_CN week rules this Monday starts week 1
    // of 2015.
    Date moment = utc(2014, 12, 28, 16 * 3600 + 0.999);  // 2014-12-29 00:00:00.999 Monday in Shanghai
    ns::DateComponents c = ns::Calendar::currentCalendar().components(moment);
    EXPECT_EQ(c.year, 2014);
    EXPECT_EQ(c.month, 12);
    EXPECT_EQ(c.day, 29);
    EXPECT_EQ(c.hour, 0);
    EXPECT_EQ(c.millisecond, 999);
    EXPECT_EQ(c.weekday, 2);
    EXPECT_EQ(c.yearForWeekOfYear, 2015);
    EXPECT_EQ(c.weekOfYear, 1);
    // One second before the epoch falls on the previous calendar day, in 1969.
    EXPECT_EQ(ns::Calendar(TimeZone::UTC(), std::nullopt).components(Date(-1)).year, 1969);

    auto cal = ns::Calendar::currentCalendar();
    Date lateEvening = utc(2014, 12, 31, 15 * 3600 + 59 * 60);   // 23:59 Shanghai
    Date justAfter = lateEvening.dateByAddingTimeInterval(120);  // 00:01 next day and year
    EXPECT_FALSE(cal.isDateInSameDay(lateEvening, justAfter));
    EXPECT_FALSE(cal.isDateInSameYear(lateEvening, justAfter));
    // Twenty-three hours before 23:59 is 00:59 on the same Shanghai day.
    EXPECT_TRUE(cal.isDateInSameDay(lateEvening, lateEvening.dateByAddingTimeInterval(-3600 * 23)));
    TimeZone::setDefaultTimeZone(TimeZone::UTC());  // the same two moments in London fall on one day
    EXPECT_TRUE(ns::Calendar::currentCalendar().isDateInSameDay(lateEvening, justAfter));

    // 2015 is not a leap year, so 29 February gives no date; in 2016 it exists.
    EXPECT_FALSE(cal.dateFromComponents(ns::DateComponents{2015, 2, 29}));
    EXPECT_TRUE(cal.dateFromComponents(ns::DateComponents{2016, 2, 29}));
}

TEST_F(DateFormatterTest, TodayComesFromTheRunLoopClock) {
    // 01:00 UTC on 1 June is 09:00 in Shanghai, still 1 June. Date::now() reads this clock, not
    // the system time.
    ns::testing::manualClock().setNow(utc(2015, 6, 1, 3600).timeIntervalSince1970());
    DateFormatter f("yyyyMMdd");
    EXPECT_EQ(f.stringFromDate(Date::now()), "20150601");
}

}  // namespace
