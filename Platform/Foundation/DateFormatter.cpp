#include "Foundation/DateFormatter.h"

#include <cstdio>
#include <vector>

#include "Foundation/Calendar.h"
#include "Foundation/CivilTime.h"

namespace ns {

namespace {

struct Token {
    char letter = 0;  // 0: literal
    int count = 0;
    std::string literal;
};

bool isFieldLetter(char c) {
    switch (c) {
        case 'y':
        case 'Y':
        case 'M':
        case 'd':
        case 'H':
        case 'm':
        case 's':
        case 'S':
            return true;
        default:
            return false;
    }
}

std::vector<Token> tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    auto addLiteral = [&](std::string_view text) {
        if (text.empty()) return;
        if (tokens.empty() || tokens.back().letter != 0) tokens.push_back(Token{});
        tokens.back().literal.append(text);
    };
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                addLiteral("'");
                i += 2;
                continue;
            }
            ++i;
            std::string quoted;
            while (i < pattern.size()) {
                if (pattern[i] == '\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                        quoted += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted += pattern[i++];
            }
            addLiteral(quoted);
            continue;
        }
        if (isFieldLetter(c)) {
            int count = 0;
            while (i < pattern.size() && pattern[i] == c) ++count, ++i;
            tokens.push_back(Token{c, count, {}});
            continue;
        }
        addLiteral(pattern.substr(i, 1));
        ++i;
    }
    return tokens;
}

void appendNumber(std::string& out, long long value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, value);
    out += buf;
}

}  // namespace

struct DateFormatter::Config {
    std::string format;
    std::vector<Token> tokens;
    std::optional<TimeZone> zone;
    std::optional<Locale> locale;
};

DateFormatter::DateFormatter() : config_(std::make_shared<Config>()) {}

DateFormatter::DateFormatter(std::string format) : DateFormatter() {
    setDateFormat(std::move(format));
}

std::shared_ptr<const DateFormatter::Config> DateFormatter::snapshot() const {
    std::lock_guard guard(lock_);
    return config_;
}

void DateFormatter::setDateFormat(std::string format) {
    std::lock_guard guard(lock_);
    auto next = std::make_shared<Config>(*config_);
    next->tokens = tokenize(format);
    next->format = std::move(format);
    config_ = std::move(next);
}

std::string DateFormatter::dateFormat() const {
    return snapshot()->format;
}

void DateFormatter::setTimeZone(std::optional<TimeZone> zone) {
    std::lock_guard guard(lock_);
    auto next = std::make_shared<Config>(*config_);
    next->zone = std::move(zone);
    config_ = std::move(next);
}

TimeZone DateFormatter::timeZone() const {
    auto config = snapshot();
    return config->zone ? *config->zone : TimeZone::defaultTimeZone();
}

void DateFormatter::setLocale(std::optional<Locale> locale) {
    std::lock_guard guard(lock_);
    auto next = std::make_shared<Config>(*config_);
    next->locale = std::move(locale);
    config_ = std::move(next);
}

Locale DateFormatter::locale() const {
    auto config = snapshot();
    return config->locale ? *config->locale : Locale::currentLocale();
}

std::string DateFormatter::stringFromDate(Date date) const {
    auto config = snapshot();
    Calendar calendar(config->zone ? *config->zone : TimeZone::defaultTimeZone(),
                      config->locale ? *config->locale : Locale::currentLocale());
    DateComponents c = calendar.components(date);
    std::string out;
    for (const auto& t : config->tokens) {
        switch (t.letter) {
            case 0:
                out += t.literal;
                break;
            case 'y':
            case 'Y': {
                long long year = t.letter == 'y' ? c.year : c.yearForWeekOfYear;
                if (t.count == 2)
                    appendNumber(out, ((year % 100) + 100) % 100, 2);
                else
                    appendNumber(out, year, t.count);
                break;
            }
            case 'M':
                appendNumber(out, c.month, std::min(t.count, 2));
                break;
            case 'd':
                appendNumber(out, c.day, t.count);
                break;
            case 'H':
                appendNumber(out, c.hour, t.count);
                break;
            case 'm':
                appendNumber(out, c.minute, t.count);
                break;
            case 's':
                appendNumber(out, c.second, t.count);
                break;
            case 'S': {
                std::string millis;
                appendNumber(millis, c.millisecond, 3);
                if (t.count <= 3)
                    out += millis.substr(0, static_cast<std::size_t>(t.count));
                else
                    out += millis + std::string(static_cast<std::size_t>(t.count - 3), '0');
                break;
            }
        }
    }
    return out;
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    auto config = snapshot();
    Calendar calendar(config->zone ? *config->zone : TimeZone::defaultTimeZone(),
                      config->locale ? *config->locale : Locale::currentLocale());
    std::optional<long long> year, weekYear;
    bool twoDigitYear = false;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    bool haveMonth = false, haveDay = false;

    std::size_t pos = 0;
    const auto& tokens = config->tokens;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.letter == 0) {
            if (text.substr(pos, t.literal.size()) != t.literal) return std::nullopt;
            pos += t.literal.size();
            continue;
        }
        bool abutting = k + 1 < tokens.size() && tokens[k + 1].letter != 0;
        bool isYear = t.letter == 'y' || t.letter == 'Y';
        std::size_t minDigits = 1, maxDigits;
        if (abutting) {
            minDigits = maxDigits = static_cast<std::size_t>(isYear && t.count == 1 ? 4 : t.count);
        } else if (isYear) {
            maxDigits = t.count == 2 ? 2 : 9;
            if (t.count == 2) minDigits = 2;
        } else if (t.letter == 'S') {
            maxDigits = 9;
        } else {
            maxDigits = 2;
        }
        std::size_t start = pos;
        long long value = 0;
        while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
            value = value * 10 + (text[pos++] - '0');
        std::size_t digits = pos - start;
        if (digits < minDigits) return std::nullopt;
        switch (t.letter) {
            case 'y':
                year = value;
                twoDigitYear = t.count == 2;
                break;
            case 'Y':
                weekYear = value;
                twoDigitYear = t.count == 2;
                break;
            case 'M':
                month = static_cast<int>(value), haveMonth = true;
                break;
            case 'd':
                day = static_cast<int>(value), haveDay = true;
                break;
            case 'H':
                hour = static_cast<int>(value);
                break;
            case 'm':
                minute = static_cast<int>(value);
                break;
            case 's':
                second = static_cast<int>(value);
                break;
            case 'S': {
                // The digits are a fraction: "5" is 500 ms, "123456" is 123 ms.
                long long scaled = value;
                std::size_t n = digits;
                while (n < 3) scaled *= 10, ++n;
                while (n > 3) scaled /= 10, --n;
                millisecond = static_cast<int>(scaled);
                break;
            }
        }
    }
    if (pos != text.size()) return std::nullopt;

    auto fromTwoDigits = [&](long long yy) {
        // The 100-year window that ends 20 years after now.
        int nowYear = Calendar(calendar.timeZone(), calendar.locale()).components(Date::now()).year;
        long long candidate = (nowYear / 100) * 100 + yy;
        if (candidate > nowYear + 20)
            candidate -= 100;
        else if (candidate <= nowYear - 80)
            candidate += 100;
        return candidate;
    };

    DateComponents c;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    c.millisecond = millisecond;
    if (year) {
        c.year = static_cast<int>(twoDigitYear ? fromTwoDigits(*year) : *year);
        return calendar.dateFromComponents(c);
    }
    if (weekYear) {
        long long wy = twoDigitYear ? fromTwoDigits(*weekYear) : *weekYear;
        Locale rules = calendar.locale();
        if (!haveMonth && !haveDay) {
            // A week-based year alone names the first day of its first week.
            CivilDate first = civilFromDays(calendar_detail::firstDayOfWeekYear(
                static_cast<int>(wy), rules.firstWeekday(), rules.minimumDaysInFirstWeek()));
            c.year = first.year, c.month = first.month, c.day = first.day;
            return calendar.dateFromComponents(c);
        }
        for (long long y : {wy, wy - 1, wy + 1}) {
            c.year = static_cast<int>(y);
            if (c.day > daysInMonth(c.year, c.month) || c.month < 1 || c.month > 12) continue;
            std::int64_t days = daysFromCivil(c.year, c.month, c.day);
            if (calendar_detail::weekYearAndWeek(days, rules.firstWeekday(), rules.minimumDaysInFirstWeek())
                    .first == wy)
                return calendar.dateFromComponents(c);
        }
        return std::nullopt;
    }
    c.year = 1970;
    return calendar.dateFromComponents(c);
}

}  // namespace ns
