#pragma once
// Time zones from the system's zone database (TZif files under /usr/share/zoneinfo, or $TZDIR), read by our
// own code so a zone can be used from any thread without touching the process's TZ. The device zone comes
// from the settings (platform.timeZone); tests may set another.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"

namespace ns {

namespace detail {
struct ZoneRules;
}

class TimeZone {
public:
    // A zone by its database name ("Asia/Shanghai", "UTC"), or a POSIX TZ text ("CST-8"); none when unknown.
    static std::optional<TimeZone> timeZoneWithName(std::string_view name);
    // A fixed offset east of Greenwich; named "GMT+0800" and the like.
    static TimeZone timeZoneForSecondsFromGMT(long seconds);
    static TimeZone UTC();

    // The device zone: the one set by setDefaultTimeZone, else the settings' platform.timeZone, else UTC.
    static TimeZone defaultTimeZone();
    static TimeZone systemTimeZone() { return defaultTimeZone(); }
    static TimeZone localTimeZone() { return defaultTimeZone(); }
    // Tests and the host; none returns to the settings' zone.
    static void setDefaultTimeZone(std::optional<TimeZone> zone);

    const std::string& name() const;
    long secondsFromGMTForDate(Date date) const;
    long secondsFromGMT() const { return secondsFromGMTForDate(Date::now()); }
    bool isDaylightSavingTimeForDate(Date date) const;

    // The offset to subtract from a wall-clock time (seconds since 1970 as if it were UTC) to reach the
    // moment it names. A wall time skipped by a forward change is read with the offset before the change.
    long secondsFromGMTForLocalTime(std::int64_t localSeconds) const;

    friend bool operator==(const TimeZone& a, const TimeZone& b) { return a.name() == b.name(); }

private:
    explicit TimeZone(std::shared_ptr<const detail::ZoneRules> rules) : rules_(std::move(rules)) {}
    std::shared_ptr<const detail::ZoneRules> rules_;
};

}  // namespace ns
