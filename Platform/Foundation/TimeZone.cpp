/*
 * Turns zone names into shared, immutable offset rules and answers offset questions against them.
 * A name is first looked up in a mutex-guarded cache. On a miss it is read as a TZif file under
 * the zone folder, or else parsed as a POSIX TZ text, and the result is cached by name. zoneOffset
 * gives every offset: it binary-searches the transition list and hands times outside it to the
 * POSIX footer rule when there is one. The default zone is the one set by setDefaultTimeZone if
 * any, else the settings' zone (re-read whenever the bundle's settings generation changes), else
 * UTC.
 */
#include "Foundation/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/CivilTime.h"
#include "Foundation/FileManager.h"
#include "Foundation/NoDestructor.h"

namespace ns {

namespace detail {

// A POSIX TZ rule ("CST-8", "EST5EDT,M3.2.0,M11.1.0"): standard offset, and optionally a daylight offset with
// the two yearly change points.
struct PosixRule {
    // One yearly change instant. Which of day, month, week and weekday count depends on kind; time
    // defaults to 02:00 local, used when a rule gives no "/time".
    struct ChangePoint {
        char kind = 'M';  // 'J' day 1..365 without Feb 29, 'D' day 0..365, 'M' month.week.weekday
        int day = 0, month = 0, week = 0, weekday = 0;
        long time = 7200;  // seconds after local midnight
    };
    // Both offsets are stored east-positive, already negated from the POSIX text; without a
    // daylight part only standardOffset is used.
    long standardOffset = 0;  // seconds east of Greenwich
    long daylightOffset = 0;
    bool hasDaylight = false;
    ChangePoint start, end;
};

// Rules for one zone in the TZif layout: typeIndexes runs parallel to transitions. Every rules
// value built in this file has at least one type, which zoneOffset relies on when it reads
// types.front().
struct ZoneRules {
    std::string name;
    std::vector<std::int64_t> transitions;  // UTC seconds, ascending
    std::vector<std::uint8_t> typeIndexes;  // type in force from each transition
    struct Type {
        long offset;
        bool daylight;
    };
    std::vector<Type> types;
    std::optional<PosixRule> footer;  // for times after the last transition
};

}  // namespace detail

namespace {

using detail::PosixRule;
using detail::ZoneRules;

// ---- POSIX TZ texts ----

class PosixParser {
public:
    explicit PosixParser(std::string_view s) : s_(s) {}

    // Reads the standard name and offset, then optionally a daylight name, a daylight offset and
    // ",start,end"; the whole text must be consumed, or there is no rule. Example:
    // "EST5EDT,M3.2.0,M11.1.0" gives standard -18000 and daylight -14400, changing on the second
    // Sunday of March and the first Sunday of November.
    std::optional<PosixRule> parse() {
        PosixRule rule;
        if (!name()) return std::nullopt;
        auto std = offset();
        if (!std) return std::nullopt;
        rule.standardOffset = -*std;  // POSIX counts west as positive
        // A text that ends after the standard offset is a fixed zone, e.g. "CST-8" gives +28800.
        if (pos_ == s_.size()) return rule;
        if (!name()) return std::nullopt;
        rule.hasDaylight = true;
        // Without an explicit daylight offset, daylight is one hour east of standard.
        rule.daylightOffset = rule.standardOffset + 3600;
        if (pos_ < s_.size() && s_[pos_] != ',') {
            auto dst = offset();
            if (!dst) return std::nullopt;
            rule.daylightOffset = -*dst;
        }
        if (pos_ == s_.size()) {
            // No change points: the United States rules, as POSIX suggests.
            rule.start = {'M', 0, 3, 2, 0, 7200};
            rule.end = {'M', 0, 11, 1, 0, 7200};
            return rule;
        }
        // After the daylight part only ",start,end" may follow; any other character fails the
        // parse.
        if (s_[pos_++] != ',') return std::nullopt;
        auto start = changePoint();
        if (!start || pos_ >= s_.size() || s_[pos_++] != ',') return std::nullopt;
        auto end = changePoint();
        if (!end || pos_ != s_.size()) return std::nullopt;
        rule.start = *start;
        rule.end = *end;
        return rule;
    }

private:
    // A name in angle brackets may hold any characters up to the closing '>', with no length
    // check; an unquoted one must be at least three ASCII letters.
    bool name() {
        if (pos_ < s_.size() && s_[pos_] == '<') {
            auto close = s_.find('>', pos_);
            if (close == std::string_view::npos) return false;
            pos_ = close + 1;
            return true;
        }
        std::size_t start = pos_;
        while (pos_ < s_.size() &&
               ((s_[pos_] >= 'A' && s_[pos_] <= 'Z') || (s_[pos_] >= 'a' && s_[pos_] <= 'z')))
            ++pos_;
        return pos_ - start >= 3;
    }

    // Reads at most maxDigits decimal digits; if none are read there is no value, so a lone sign
    // or an empty field fails.
    std::optional<long> number(int maxDigits) {
        std::size_t start = pos_;
        long v = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9' && int(pos_ - start) < maxDigits)
            v = v * 10 + (s_[pos_++] - '0');
        if (pos_ == start) return std::nullopt;
        return v;
    }

    // [+-]hh[:mm[:ss]] as seconds.
    std::optional<long> offset() {
        // Hours may run to 167 and minutes and seconds to 59; e.g. "-5:30" gives -19800.
        long sign = 1;
        if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) sign = s_[pos_++] == '-' ? -1 : 1;
        auto h = number(3);
        if (!h || *h > 167) return std::nullopt;
        long total = *h * 3600;
        // Seconds are read only after minutes: the loop stops at the first missing ':'.
        for (long scale : {60L, 1L}) {
            if (pos_ < s_.size() && s_[pos_] == ':') {
                ++pos_;
                auto part = number(2);
                if (!part || *part > 59) return std::nullopt;
                total += *part * scale;
            } else {
                break;
            }
        }
        return sign * total;
    }

    // M needs month 1..12, week 1..5 and weekday 0..6; J takes 1..365 and D takes 0..365. An
    // optional "/time" replaces the 02:00 default.
    std::optional<PosixRule::ChangePoint> changePoint() {
        PosixRule::ChangePoint p;
        if (pos_ >= s_.size()) return std::nullopt;
        if (s_[pos_] == 'M') {
            ++pos_;
            auto m = number(2);
            if (!m || pos_ >= s_.size() || s_[pos_++] != '.') return std::nullopt;
            auto w = number(1);
            if (!w || pos_ >= s_.size() || s_[pos_++] != '.') return std::nullopt;
            auto d = number(1);
            if (!d || *m < 1 || *m > 12 || *w < 1 || *w > 5 || *d > 6) return std::nullopt;
            p.kind = 'M', p.month = int(*m), p.week = int(*w), p.weekday = int(*d);
        } else if (s_[pos_] == 'J') {
            ++pos_;
            auto n = number(3);
            if (!n || *n < 1 || *n > 365) return std::nullopt;
            p.kind = 'J', p.day = int(*n);
        } else {
            auto n = number(3);
            if (!n || *n > 365) return std::nullopt;
            p.kind = 'D', p.day = int(*n);
        }
        if (pos_ < s_.size() && s_[pos_] == '/') {
            ++pos_;
            auto t = offset();  // may be negative or beyond 24 h in newer data
            if (!t) return std::nullopt;
            p.time = *t;
        }
        return p;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// The UTC moment of a change point in `year`, given the offset in force before it.
std::int64_t changeMoment(const PosixRule::ChangePoint& p, int year, long offsetBefore) {
    // J days never count February 29, so from J60 (March 1) on a leap year adds one; D days are
    // zero-based and do count it.
    std::int64_t day;
    if (p.kind == 'J') {
        day = daysFromCivil(year, 1, 1) + p.day - 1;
        if (isLeapYear(year) && p.day >= 60) ++day;
    } else if (p.kind == 'D') {
        day = daysFromCivil(year, 1, 1) + p.day;
    } else {
        // For M, the first matching weekday of the month is found, then moved on by whole weeks.
        // E.g. M3.2.0 when March 1 is a Friday (5): (0 - 5 + 7) % 7 = 2 gives March 3, plus 7
        // gives March 10.
        std::int64_t first = daysFromCivil(year, p.month, 1);
        int firstWeekday = weekdayFromDays(first) - 1;  // 0 = Sunday
        std::int64_t d = first + (p.weekday - firstWeekday + 7) % 7 + 7 * (p.week - 1);
        int length = daysInMonth(year, p.month);
        while (d >= first + length) d -= 7;  // week 5 means the last one
        day = d;
    }
    // The change time is local wall time in the offset before the change, so that offset is
    // subtracted to reach UTC.
    return day * 86400 + p.time - offsetBefore;
}

// Daylight holds from start up to end. When start falls after end in the year, as in southern
// zones, daylight spans the new year, so the test takes either side instead. The year is that of
// the standard-time local date.
std::pair<long, bool> posixOffset(const PosixRule& rule, std::int64_t t) {
    if (!rule.hasDaylight) return {rule.standardOffset, false};
    int year = civilFromDays(floorDiv(t + rule.standardOffset, 86400)).year;
    // Each change is measured with the offset in force just before it: standard before start,
    // daylight before end.
    std::int64_t start = changeMoment(rule.start, year, rule.standardOffset);
    std::int64_t end = changeMoment(rule.end, year, rule.daylightOffset);
    bool daylight = start < end ? (t >= start && t < end) : (t >= start || t < end);
    return {daylight ? rule.daylightOffset : rule.standardOffset, daylight};
}

// ---- TZif files ----

class Reader {
public:
    // Cursor over TZif bytes. be and byte do not bounds-check, so callers first check the room
    // with has, which stays false once skip has moved past the end.
    explicit Reader(const Data& d) : d_(d) {}
    bool has(std::size_t n) const { return pos_ <= d_.size() && d_.size() - pos_ >= n; }
    std::int64_t be(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | d_[pos_++];
        // 4-byte fields are signed, so they are sign-extended; 8-byte ones take the full 64 bits
        // as they stand.
        if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return static_cast<std::int64_t>(v);
    }
    std::uint8_t byte() { return d_[pos_++]; }
    void skip(std::size_t n) { pos_ += n; }
    std::size_t pos() const { return pos_; }

private:
    const Data& d_;
    std::size_t pos_ = 0;
};

// Version-1 files supply 32-bit transition times. Version 2 and later are read from the second,
// 64-bit block plus the trailing POSIX footer. Truncation, bad magic, an out-of-range type index
// or unsorted transitions give no rules.
std::optional<ZoneRules> parseTZif(const Data& data, const std::string& name) {
    Reader r(data);
    struct Counts {
        std::int64_t isut, isstd, leap, time, type, chars;
    };
    auto header = [&](Counts& c, int& version) -> bool {
        // 44 bytes: the 4-byte magic, the version byte, 15 reserved bytes and six 4-byte counts.
        if (!r.has(44)) return false;
        if (!(data[r.pos()] == 'T' && data[r.pos() + 1] == 'Z' && data[r.pos() + 2] == 'i' &&
              data[r.pos() + 3] == 'f'))
            return false;
        version = data[r.pos() + 4];
        r.skip(20);
        c.isut = r.be(4), c.isstd = r.be(4), c.leap = r.be(4), c.time = r.be(4), c.type = r.be(4),
        c.chars = r.be(4);
        // Capping each count at 2^20 keeps the size sums below small; a zone needs at least one
        // type.
        const std::int64_t limit = 1 << 20;
        for (auto n : {c.isut, c.isstd, c.leap, c.time, c.type, c.chars})
            if (n < 0 || n > limit) return false;
        return c.type >= 1;
    };
    Counts c{};
    int version = 0;
    if (!header(c, version)) return std::nullopt;
    int timeSize = 4;
    if (version >= '2') {
        // Skip the 32-bit block and read the 64-bit one that follows.
        std::size_t v1 = std::size_t(c.time) * 5 + std::size_t(c.type) * 6 + std::size_t(c.chars) +
                         std::size_t(c.leap) * 8 + std::size_t(c.isstd) + std::size_t(c.isut);
        // The version-1 block takes 5 bytes per transition (time and type index), 6 per type, one
        // per abbreviation character, 8 per leap record and one per indicator.
        if (!r.has(v1)) return std::nullopt;
        r.skip(v1);
        if (!header(c, version)) return std::nullopt;
        timeSize = 8;
    }
    // The same layout with timeSize-byte transition and leap times; this one check covers every
    // unchecked read that follows.
    std::size_t body = std::size_t(c.time) * (timeSize + 1) + std::size_t(c.type) * 6 + std::size_t(c.chars) +
                       std::size_t(c.leap) * (timeSize + 4) + std::size_t(c.isstd) + std::size_t(c.isut);
    if (!r.has(body)) return std::nullopt;
    ZoneRules zone;
    zone.name = name;
    for (std::int64_t i = 0; i < c.time; ++i) zone.transitions.push_back(r.be(timeSize));
    for (std::int64_t i = 0; i < c.time; ++i) {
        std::uint8_t index = r.byte();
        // An index past the type table would make zoneOffset read outside types.
        if (index >= c.type) return std::nullopt;
        zone.typeIndexes.push_back(index);
    }
    for (std::int64_t i = 0; i < c.type; ++i) {
        long offset = static_cast<long>(r.be(4));
        bool daylight = r.byte() != 0;
        r.skip(1);  // abbreviation index
        zone.types.push_back({offset, daylight});
    }
    // Abbreviations, leap records and the standard/UT indicators are skipped unread.
    r.skip(std::size_t(c.chars) + std::size_t(c.leap) * (timeSize + 4) + std::size_t(c.isstd) +
           std::size_t(c.isut));
    // zoneOffset's binary search needs ascending transitions; equal neighbours are accepted.
    if (!std::is_sorted(zone.transitions.begin(), zone.transitions.end())) return std::nullopt;
    // The footer lies between newlines after the 64-bit block; if there is no closing newline, the
    // text runs to the end of the data.
    if (timeSize == 8 && r.has(2) && data[r.pos()] == '\n') {
        std::size_t start = r.pos() + 1;
        std::size_t end = start;
        while (end < data.size() && data[end] != '\n') ++end;
        std::string footer(data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(end));
        // An empty footer, or one that fails to parse, leaves no footer, so times past the last
        // transition keep the last type.
        if (!footer.empty()) zone.footer = PosixParser(footer).parse();
    }
    return zone;
}

// Before the first transition the first type applies, unless the zone has no transitions but has a
// footer, as POSIX-only zones do. At or after the last transition the footer wins when present.
// Otherwise upper_bound finds the first transition after t, and the one before it is in force:
// with transitions {100, 200}, t = 150 gives index 0 and t = 200 gives index 1.
std::pair<long, bool> zoneOffset(const ZoneRules& zone, std::int64_t t) {
    if (zone.transitions.empty() || t < zone.transitions.front()) {
        if (zone.transitions.empty() && zone.footer) return posixOffset(*zone.footer, t);
        const auto& type = zone.types.front();
        return {type.offset, type.daylight};
    }
    if (t >= zone.transitions.back() && zone.footer) return posixOffset(*zone.footer, t);
    auto it = std::upper_bound(zone.transitions.begin(), zone.transitions.end(), t);
    std::size_t index = static_cast<std::size_t>(it - zone.transitions.begin()) - 1;
    const auto& type = zone.types[zone.typeIndexes[index]];
    return {type.offset, type.daylight};
}

// A non-empty TZDIR overrides the default folder; an empty one is ignored.
std::string zoneFolder() {
    if (const char* dir = std::getenv("TZDIR"); dir && *dir) return dir;
    return "/usr/share/zoneinfo";
}

// Names that fail are never opened as files, though timeZoneWithName may still parse them as POSIX
// texts. Allowed: up to 128 letters, digits, '/', '_', '-' and '+', with no leading '/' and no
// "..".
bool isSafeZoneName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.size() > 128) return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                  c == '_' || c == '-' || c == '+';
        if (!ok) return false;
    }
    return true;
}

// With no transitions and no footer, zoneOffset always returns this one type.
std::shared_ptr<const ZoneRules> fixedZone(long seconds, std::string name) {
    auto zone = std::make_shared<ZoneRules>();
    zone->name = std::move(name);
    zone->types.push_back({seconds, false});
    return zone;
}

// Hours and minutes only: 28800 gives "GMT+0800" and -19800 gives "GMT-0530"; leftover seconds are
// dropped from the name.
std::string gmtName(long seconds) {
    if (seconds == 0) return "GMT";
    long a = std::labs(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "GMT%c%02ld%02ld", seconds < 0 ? '-' : '+', a / 3600, (a / 60) % 60);
    return buf;
}

// Every field is read and written only under lock. zones is keyed by the exact text asked for;
// std::less<> lets a string_view find a key without a copy. chosen overrides the settings;
// fromSettings counts only while settingsGeneration matches the bundle's.
struct ZoneCache {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const ZoneRules>, std::less<>> zones;
    std::optional<TimeZone> chosen;
    std::optional<TimeZone> fromSettings;
    unsigned long settingsGeneration = 0;
};

// One cache for the process, built on the first call.
ZoneCache& cache() {
    static ns::NoDestructor<ZoneCache> c;
    return *c;
}

}  // namespace

// The lock is held only for the lookup and the insertion; file reading and parsing run without it.
// Two threads missing the same name may both load it; emplace keeps the first entry, and the later
// caller returns its own equal rules. Unknown names are not cached, so each retry reads the disk
// again.
std::optional<TimeZone> TimeZone::timeZoneWithName(std::string_view name) {
    {
        auto& c = cache();
        std::lock_guard guard(c.lock);
        if (auto it = c.zones.find(name); it != c.zones.end()) return TimeZone(it->second);
    }
    std::shared_ptr<const ZoneRules> rules;
    if (isSafeZoneName(name)) {
        if (auto data = dataWithContentsOfFile(zoneFolder() + "/" + std::string(name))) {
            if (auto parsed = parseTZif(*data, std::string(name)))
                rules = std::make_shared<const ZoneRules>(std::move(*parsed));
        }
    }
    // A POSIX-only zone has no transitions, so its single standard type is only a fallback and
    // zoneOffset uses the footer for every time.
    if (!rules) {
        if (auto posix = PosixParser(name).parse()) {
            auto zone = std::make_shared<ZoneRules>();
            zone->name = std::string(name);
            zone->types.push_back({posix->standardOffset, false});
            zone->footer = posix;
            rules = zone;
        }
    }
    if (!rules) return std::nullopt;
    auto& c = cache();
    std::lock_guard guard(c.lock);
    c.zones.emplace(std::string(name), rules);
    return TimeZone(rules);
}

TimeZone TimeZone::timeZoneForSecondsFromGMT(long seconds) {
    return TimeZone(fixedZone(seconds, gmtName(seconds)));
}

TimeZone TimeZone::UTC() {
    static const TimeZone utc(fixedZone(0, "UTC"));
    return utc;
}

// The settings generation is read before the lock. The settings and timeZoneWithName are reached
// with the lock released, since timeZoneWithName takes the same non-recursive mutex. A missing or
// unknown platform.timeZone gives UTC.
TimeZone TimeZone::defaultTimeZone() {
    auto& c = cache();
    unsigned long generation = Bundle::main().settingsGeneration();
    {
        std::lock_guard guard(c.lock);
        if (c.chosen) return *c.chosen;
        if (c.fromSettings && c.settingsGeneration == generation) return *c.fromSettings;
    }
    std::string name = Bundle::main().settings()["platform"]["timeZone"].text().value_or("");
    TimeZone zone = UTC();
    if (!name.empty()) {
        if (auto named = timeZoneWithName(name)) zone = *named;
    }
    std::lock_guard guard(c.lock);
    c.fromSettings = zone;
    c.settingsGeneration = generation;
    // setDefaultTimeZone may have run while the lock was released; its zone still wins.
    return c.chosen ? *c.chosen : zone;
}

// An empty optional clears the override, and the next defaultTimeZone falls back to the settings.
void TimeZone::setDefaultTimeZone(std::optional<TimeZone> zone) {
    auto& c = cache();
    std::lock_guard guard(c.lock);
    c.chosen = std::move(zone);
}

const std::string& TimeZone::name() const {
    return rules_->name;
}

namespace {
// Non-finite dates count as 1970. Others are clamped to ±9e12 seconds so the conversion fits
// int64, and floored so -0.5 s falls in second -1.
std::int64_t wholeSeconds(Date date) {
    double s = date.timeIntervalSince1970();
    if (!std::isfinite(s)) return 0;
    return static_cast<std::int64_t>(std::floor(std::fmax(-9e12, std::fmin(9e12, s))));
}
}  // namespace

long TimeZone::secondsFromGMTForDate(Date date) const {
    return zoneOffset(*rules_, wholeSeconds(date)).first;
}

bool TimeZone::isDaylightSavingTimeForDate(Date date) const {
    return zoneOffset(*rules_, wholeSeconds(date)).second;
}

// Each candidate fits when the moment it implies has that same offset. Skipped time: at 02:30 on
// EST5EDT's spring change, early -18000 implies 07:30 UTC (already daylight) and late -14400
// implies 06:30 UTC (still standard); neither fits, so -18000 is used. Repeated time: 01:30 at the
// autumn change fits both, and min picks -18000, the later moment.
long TimeZone::secondsFromGMTForLocalTime(std::int64_t local) const {
    // Offsets a day either side; zones change at most once in that span.
    long early = zoneOffset(*rules_, local - 86400).first;
    long late = zoneOffset(*rules_, local + 86400).first;
    if (early == late) return early;
    bool earlyFits = zoneOffset(*rules_, local - early).first == early;
    bool lateFits = zoneOffset(*rules_, local - late).first == late;
    // A repeated wall time reads as the later moment; a skipped one with the offset before the change.
    if (earlyFits && lateFits) return std::min(early, late);
    if (lateFits) return late;
    return early;
}

}  // namespace ns
