#pragma once
// Locales: an identifier ("zh_CN") and the week rules of its region. The device locale comes from the
// settings (platform.locale, with platform.firstWeekday / platform.minimumDaysInFirstWeek overriding the
// region's rules, as agreed with the server); tests may set another.

#include <optional>
#include <string>
#include <string_view>

namespace ns {

class Locale {
public:
    // Week rules by region: Sunday and 1 day for the regions that start weeks on Sunday (US, CA, JP, ...),
    // else ISO 8601 (Monday, 4 days). zh_CN follows ISO: the week-based year then moves at both ends of the
    // year, as the device-id date expects.
    explicit Locale(std::string identifier);
    Locale(std::string identifier, int firstWeekday, int minimumDaysInFirstWeek);

    // The device locale: the one set by setCurrentLocale, else the settings', else "en_US_POSIX".
    static Locale currentLocale();
    static Locale systemLocale() { return Locale("en_US_POSIX"); }
    static void setCurrentLocale(std::optional<Locale> locale);

    const std::string& localeIdentifier() const { return identifier_; }
    int firstWeekday() const { return firstWeekday_; }  // 1 = Sunday ... 7 = Saturday
    int minimumDaysInFirstWeek() const { return minimumDays_; }

    friend bool operator==(const Locale&, const Locale&) = default;

private:
    std::string identifier_;
    int firstWeekday_ = 2;
    int minimumDays_ = 4;
};

}  // namespace ns
