#pragma once
// The Gregorian calendar in a time zone, with the week rules of a locale. A calendar without its own zone or
// locale uses the device's at each use.

#include <cstdint>
#include <optional>

#include "Foundation/Date.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

namespace ns {

struct DateComponents {
    int year = 0;
    int month = 0;  // 1...12
    int day = 0;    // 1...31
    int hour = 0;   // 0...23
    int minute = 0;
    int second = 0;
    int millisecond = 0;  // 0...999
    int weekday = 0;      // 1 = Sunday ... 7 = Saturday
    int weekOfYear = 0;
    int yearForWeekOfYear = 0;  // the week-based year ("YYYY")
};

class Calendar {
public:
    Calendar() = default;
    Calendar(std::optional<TimeZone> zone, std::optional<Locale> locale)
        : zone_(std::move(zone)), locale_(std::move(locale)) {}

    // The device's calendar (zone and locale looked up at each use).
    static Calendar currentCalendar() { return Calendar(); }

    TimeZone timeZone() const { return zone_ ? *zone_ : TimeZone::defaultTimeZone(); }
    Locale locale() const { return locale_ ? *locale_ : Locale::currentLocale(); }

    DateComponents components(Date date) const;
    // The moment of a wall-clock time in the calendar's zone; none when a field is out of range (month 13,
    // February 30, hour 24 ...). Weekday and week fields are ignored.
    std::optional<Date> dateFromComponents(const DateComponents& c) const;

    bool isDateInSameDay(Date a, Date b) const;
    bool isDateInSameYear(Date a, Date b) const;

private:
    std::optional<TimeZone> zone_;
    std::optional<Locale> locale_;
};

namespace calendar_detail {
// Week-based year and week of the day `days` (since 1970-01-01) under the given week rules.
std::pair<int, int> weekYearAndWeek(std::int64_t days, int firstWeekday, int minimumDays);
// The first day of week 1 of the week-based year.
std::int64_t firstDayOfWeekYear(int year, int firstWeekday, int minimumDays);
}  // namespace calendar_detail

}  // namespace ns
