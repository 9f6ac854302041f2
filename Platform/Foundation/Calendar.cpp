/*
 * Converts between moments and wall-clock fields of the Gregorian calendar, built on the day
 * arithmetic in CivilTime.h. components() shifts a Date by the zone's offset at that moment and
 * splits it into a day count and the seconds within that day. It then derives the week-based year
 * and week from the locale's first weekday and minimum days. dateFromComponents() checks every
 * field first, then subtracts the zone's offset for that local time. The same-day and same-year
 * tests compare what components() yields, so both dates are judged in this calendar's zone.
 */
#include "Foundation/Calendar.h"

#include <cmath>

#include "Foundation/CivilTime.h"

namespace ns {

namespace calendar_detail {

// Example with Monday first and four minimum days: 2021-01-01 is a Friday, so lead is 4. The week
// holding it starts 2020-12-28 with only 3 days in 2021, so week 1 starts 2021-01-04.
std::int64_t firstDayOfWeekYear(int year, int firstWeekday, int minimumDays) {
    std::int64_t jan1 = daysFromCivil(year, 1, 1);
    int lead = (weekdayFromDays(jan1) - firstWeekday + 7) % 7;  // days of the week before Jan 1
    std::int64_t weekStart = jan1 - lead;
    // The week holding Jan 1 is week 1 when enough of it lies in the new year.
    return 7 - lead >= minimumDays ? weekStart : weekStart + 7;
}

// Under those rules 2021-01-01 comes before 2021-01-04, so it belongs to week-based year 2020,
// whose week 1 began 2019-12-30; 368 days later is week 53.
std::pair<int, int> weekYearAndWeek(std::int64_t days, int firstWeekday, int minimumDays) {
    int year = civilFromDays(days).year;
    int weekYear = year;
    if (days >= firstDayOfWeekYear(year + 1, firstWeekday, minimumDays))
        weekYear = year + 1;
    else if (days < firstDayOfWeekYear(year, firstWeekday, minimumDays))
        weekYear = year - 1;
    std::int64_t start = firstDayOfWeekYear(weekYear, firstWeekday, minimumDays);
    return {weekYear, static_cast<int>((days - start) / 7 + 1)};
}

}  // namespace calendar_detail

DateComponents Calendar::components(Date date) const {
    TimeZone zone = timeZone();
    // Whole microseconds first, so 0.123 s reads as 123 ms despite binary fractions; years beyond ±300000 are
    // clamped rather than overflowing.
    double seconds = date.timeIntervalSince1970();
    if (!std::isfinite(seconds)) seconds = 0;
    // The bound keeps seconds times 1e6 inside the 64-bit range.
    seconds = std::fmax(-9e12, std::fmin(9e12, seconds));
    auto micros = static_cast<std::int64_t>(std::llround(seconds * 1e6));
    // floorDiv keeps the fraction non-negative: -0.5 s becomes second -1 with 500 ms.
    std::int64_t t = floorDiv(micros, 1000000);
    int millis = static_cast<int>((micros - t * 1000000) / 1000);
    std::int64_t local = t + zone.secondsFromGMTForDate(Date(static_cast<double>(t)));
    std::int64_t days = floorDiv(local, 86400);
    std::int64_t inDay = local - days * 86400;
    CivilDate civil = civilFromDays(days);
    DateComponents c;
    c.year = civil.year;
    c.month = civil.month;
    c.day = civil.day;
    c.hour = static_cast<int>(inDay / 3600);
    c.minute = static_cast<int>(inDay / 60 % 60);
    c.second = static_cast<int>(inDay % 60);
    c.millisecond = millis;
    c.weekday = weekdayFromDays(days);
    Locale rules = locale();
    auto [weekYear, week] =
        calendar_detail::weekYearAndWeek(days, rules.firstWeekday(), rules.minimumDaysInFirstWeek());
    c.yearForWeekOfYear = weekYear;
    c.weekOfYear = week;
    return c;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month)) return std::nullopt;
    if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59)
        return std::nullopt;
    if (c.millisecond < 0 || c.millisecond > 999) return std::nullopt;
    // These are local seconds counted as if the wall clock were UTC; the zone then names the
    // offset for that local time.
    std::int64_t local =
        daysFromCivil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
    long offset = timeZone().secondsFromGMTForLocalTime(local);
    return Date(static_cast<double>(local - offset) + c.millisecond / 1000.0);
}

bool Calendar::isDateInSameDay(Date a, Date b) const {
    auto ca = components(a), cb = components(b);
    return ca.year == cb.year && ca.month == cb.month && ca.day == cb.day;
}

bool Calendar::isDateInSameYear(Date a, Date b) const {
    return components(a).year == components(b).year;
}

}  // namespace ns
