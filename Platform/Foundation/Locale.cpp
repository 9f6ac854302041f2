/*
 * Builds locales whose week rules follow the region parsed from the identifier, and caches the
 * device locale. currentLocale prefers one set through setCurrentLocale, then a cached settings
 * locale whose generation still matches the main bundle's, else reads the settings again and
 * stores the result under that generation. All of this state sits in one never-destroyed struct
 * behind a mutex.
 */
#include "Foundation/Locale.h"

#include <mutex>

#include "Foundation/Bundle.h"
#include "Foundation/NoDestructor.h"

namespace ns {

namespace {

// Parts are split on both '_' and '-'; the first part is the language and is never taken, so "en"
// gives "" and "zh-Hans_CN" skips "Hans" (four letters) and returns "CN".
std::string regionOf(std::string_view identifier) {
    // "zh_CN", "zh-Hans_CN", "en_US_POSIX": the first two-letter upper-case part after the language.
    std::size_t start = 0;
    bool first = true;
    while (start <= identifier.size()) {
        std::size_t end = identifier.find_first_of("_-", start);
        if (end == std::string_view::npos) end = identifier.size();
        std::string_view part = identifier.substr(start, end - start);
        if (!first && part.size() == 2 && part[0] >= 'A' && part[0] <= 'Z' && part[1] >= 'A' &&
            part[1] <= 'Z')
            return std::string(part);
        first = false;
        start = end + 1;
    }
    return "";
}

bool startsOnSunday(std::string_view region) {
    static constexpr std::string_view sunday[] = {"US", "CA", "JP", "BR", "MX", "IL", "KR", "TW", "HK",
                                                  "IN", "PH", "SA", "ZA", "AR", "CO", "PE", "VE"};
    for (auto r : sunday)
        if (r == region) return true;
    return false;
}

struct LocaleState {
    std::mutex lock;
    std::optional<Locale> chosen;
    std::optional<Locale> fromSettings;
    unsigned long settingsGeneration = 0;
};

LocaleState& state() {
    static ns::NoDestructor<LocaleState> s;
    return *s;
}

}  // namespace

Locale::Locale(std::string identifier) : identifier_(std::move(identifier)) {
    if (startsOnSunday(regionOf(identifier_))) {
        firstWeekday_ = 1;
        minimumDays_ = 1;
    }
}

// Out-of-range values fall back to Monday and 4 days, not to the region's rules.
Locale::Locale(std::string identifier, int firstWeekday, int minimumDaysInFirstWeek)
    : identifier_(std::move(identifier)),
      firstWeekday_(firstWeekday >= 1 && firstWeekday <= 7 ? firstWeekday : 2),
      minimumDays_(minimumDaysInFirstWeek >= 1 && minimumDaysInFirstWeek <= 7 ? minimumDaysInFirstWeek : 4) {}

Locale Locale::currentLocale() {
    auto& s = state();
    // Read before the lock and stored with the result, so settings that change during the rebuild
    // leave an older generation behind and the next call reads them again.
    unsigned long generation = Bundle::main().settingsGeneration();
    {
        std::lock_guard guard(s.lock);
        if (s.chosen) return *s.chosen;
        if (s.fromSettings && s.settingsGeneration == generation) return *s.fromSettings;
    }
    Value platform = Bundle::main().settings()["platform"];
    Locale locale(platform["locale"].text().value_or("en_US_POSIX"));
    auto first = platform["firstWeekday"].integer();
    auto minimum = platform["minimumDaysInFirstWeek"].integer();
    // Only the given field replaces the region's rule: en_US with firstWeekday 2 becomes Monday
    // but keeps its minimum of 1.
    if (first || minimum) {
        locale = Locale(locale.identifier_, first ? static_cast<int>(*first) : locale.firstWeekday_,
                        minimum ? static_cast<int>(*minimum) : locale.minimumDays_);
    }
    std::lock_guard guard(s.lock);
    s.fromSettings = locale;
    s.settingsGeneration = generation;
    // A locale chosen while the settings were being read still wins over the one just built.
    return s.chosen ? *s.chosen : locale;
}

void Locale::setCurrentLocale(std::optional<Locale> locale) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.chosen = std::move(locale);
}

}  // namespace ns
