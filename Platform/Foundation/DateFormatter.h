#pragma once
// Date texts in the phone's pattern language, both ways. One formatter may be used from several threads at
// once (the app caches formatters).
//
// Pattern letters: y (yy: the last two digits; yyyy: four), Y (the week-based year under the locale's week
// rules), M / MM month, d / dd day, H / HH hour 0-23, m / mm minute, s / ss second, S... fraction of a second
// (SSS: milliseconds). 'text' is literal ('' is a quote); every other character, letters included, stands for
// itself. Months print as numbers at any count.
//
// Parsing must consume the whole text; anything else (wrong literal, out-of-range field such as "2014-02-30",
// trailing characters) gives none. A field followed directly by another field (as in "YYYYMMdd") reads
// exactly as many digits as its letters; otherwise it reads 1 or 2 digits (years: up to 9). Missing fields
// default to 1970-01-01 00:00:00. "yy" reads within the 80 years before and 20 after now. A Y year with month
// and day reads as a date with that month and day whose week-based year it is (the one in that calendar year
// when two qualify), so formatting what was parsed gives the text back.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

namespace ns {

class DateFormatter {
public:
    DateFormatter();
    explicit DateFormatter(std::string format);
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    void setDateFormat(std::string format);
    std::string dateFormat() const;

    // None (the default) uses the device zone / locale current at each use.
    void setTimeZone(std::optional<TimeZone> zone);
    TimeZone timeZone() const;  // the zone a use would apply now
    void setLocale(std::optional<Locale> locale);
    Locale locale() const;

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

    struct Config;

private:
    std::shared_ptr<const Config> snapshot() const;

    mutable std::mutex lock_;
    std::shared_ptr<const Config> config_;
};

}  // namespace ns
