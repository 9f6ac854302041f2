/*
 * Pure constexpr functions convert between a day count and a year, month and day by working in
 * 400-year eras of 146097 days, and give the weekday and month length. floorDiv makes negative
 * counts fall into earlier eras instead of rounding toward zero.
 */
#pragma once
// Proleptic Gregorian day arithmetic (days since 1970-01-01), shared by time zones, calendars and formatters.

#include <cstdint>

namespace ns {

struct CivilDate {
    int year;
    int month;  // 1...12
    int day;    // 1...31
};

// Rounds toward minus infinity: floorDiv(-7, 2) is -4, where -7 / 2 is -3.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr bool isLeapYear(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr int daysInMonth(std::int64_t y, int m) {
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeapYear(y) ? 29 : lengths[m - 1];
}

// Counts years from March so that a leap day ends the year; 1970-01-01 gives an era-based count of
// 719468, which the last step subtracts to make it day 0.
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// 1 = Sunday ... 7 = Saturday, as the phone's calendar numbers weekdays. 1970-01-01 was a Thursday.
constexpr int weekdayFromDays(std::int64_t z) {
    // Reduced to 0...6 with floorDiv so that days before 1970 work too: day 0 gives 5, Thursday,
    // and day -1 gives 4, Wednesday.
    return static_cast<int>((z + 4) - floorDiv(z + 4, 7) * 7) + 1;
}

}  // namespace ns
