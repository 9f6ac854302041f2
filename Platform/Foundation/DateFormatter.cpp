/*
 * Formats and parses dates against a pattern of the field letters y, Y, M, d, H, m, s and S, with
 * quoted or plain literals around them. The pattern is tokenized once, when it is set. Pattern,
 * tokens, zone and locale sit in a Config that setters replace whole under the lock, so formatting
 * and parsing work on a snapshot without holding the lock. Parsing reads digits and literals into
 * ReadFields, settles the year, and lets a Calendar turn the fields into a moment.
 */
#include "Foundation/DateFormatter.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "Foundation/Calendar.h"
#include "Foundation/CivilTime.h"

namespace ns {

namespace {

// A field token holds its letter and how many times it repeats; a literal token, with letter 0,
// holds text.
struct Token {
    char letter = 0;  // 0: literal
    int count = 0;
    std::string literal;
};

// Only these letters are fields; every other character, other letters included, is copied as
// literal text.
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

// Example: yyyy-MM-dd'T'HH gives y of count 4, "-", M of 2, "-", d of 2, "T", H of 2. Neighbouring
// literal pieces merge into one token.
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
            // Two apostrophes outside quotes stand for one apostrophe.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                addLiteral("'");
                i += 2;
                continue;
            }
            ++i;
            std::string quoted;
            while (i < pattern.size()) {
                if (pattern[i] == '\'') {
                    // Inside quotes a doubled apostrophe is one apostrophe; a quote that is never
                    // closed takes the rest of the pattern as literal.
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
    // The width is a minimum: year 12345 under "yyyy" prints all five digits.
    std::snprintf(buf, sizeof buf, "%0*lld", width, value);
    out += buf;
}

}  // namespace

// Never changed once stored in config_; each setter stores a changed copy, so a snapshot a reader
// holds stays as it was.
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

// The shared pointer keeps this config alive for the caller even if a setter replaces it
// meanwhile.
std::shared_ptr<const DateFormatter::Config> DateFormatter::snapshot() const {
    std::lock_guard guard(lock_);
    return config_;
}

void DateFormatter::setDateFormat(std::string format) {
    std::lock_guard guard(lock_);
    // Copies the current config so that the fields this setter does not touch survive.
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
    // A zone or locale left unset follows the device's at each call.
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
                // Month is always numeric and at most two digits, so MMM prints as MM does.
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
                // S gives the leading digits of the milliseconds, then zeros: 123 ms is "1" under
                // S and "12300" under SSSSS.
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

namespace {

// What a parse read from the text, before the calendar turns it into a date.
struct ReadFields {
    // These stay empty unless the pattern has that letter; twoDigitYear follows whichever year
    // field was read last.
    std::optional<long long> year, weekYear;
    bool twoDigitYear = false;
    bool haveMonth = false, haveDay = false;
    DateComponents components;  // month, day and time of day; the year is settled afterwards
};

// How many digits the field of tokens[k] may take. A field followed directly by another takes exactly its
// pattern's width (a lone "y" four), since nothing else would tell where it ends.
std::pair<std::size_t, std::size_t> digitLimits(const std::vector<Token>& tokens, std::size_t k) {
    const Token& t = tokens[k];
    const bool abutting = k + 1 < tokens.size() && tokens[k + 1].letter != 0;
    const bool isYear = t.letter == 'y' || t.letter == 'Y';
    // With "yyyyMMdd" the year takes exactly 4 digits and the month exactly 2; the final day then
    // takes 1 or 2.
    if (abutting) {
        const auto width = static_cast<std::size_t>(isYear && t.count == 1 ? 4 : t.count);
        return {width, width};
    }
    // A lone year field reads up to 9 digits, and "yy" exactly 2.
    if (isYear)
        return t.count == 2 ? std::pair<std::size_t, std::size_t>{2, 2}
                            : std::pair<std::size_t, std::size_t>{1, 9};
    if (t.letter == 'S') return {1, 9};
    return {1, 2};
}

// A letter repeated in the pattern overwrites the earlier value. Ranges are not checked here;
// dateFromComponents rejects month 13 and the like.
void storeField(ReadFields& fields, const Token& t, long long value, std::size_t digits) {
    DateComponents& c = fields.components;
    switch (t.letter) {
        case 'y':
            fields.year = value;
            fields.twoDigitYear = t.count == 2;
            break;
        case 'Y':
            fields.weekYear = value;
            fields.twoDigitYear = t.count == 2;
            break;
        case 'M':
            c.month = static_cast<int>(value), fields.haveMonth = true;
            break;
        case 'd':
            c.day = static_cast<int>(value), fields.haveDay = true;
            break;
        case 'H':
            c.hour = static_cast<int>(value);
            break;
        case 'm':
            c.minute = static_cast<int>(value);
            break;
        case 's':
            c.second = static_cast<int>(value);
            break;
        case 'S': {
            // The digits are a fraction: "5" is 500 ms, "123456" is 123 ms.
            long long scaled = value;
            // digits counts leading zeros, so "05" is 50 ms.
            std::size_t n = digits;
            while (n < 3) scaled *= 10, ++n;
            while (n > 3) scaled /= 10, --n;
            c.millisecond = static_cast<int>(scaled);
            break;
        }
    }
}

// Reads the whole text against the pattern's tokens; none when a literal or a field does not match or text is
// left over.
std::optional<ReadFields> readFields(const std::vector<Token>& tokens, std::string_view text) {
    ReadFields fields;
    // Month and day default to 1 and the time to 0, so "yyyy" alone names January 1 at midnight.
    fields.components.month = 1;
    fields.components.day = 1;
    std::size_t pos = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.letter == 0) {
            // pos never passes text.size(), so substr stays in range; near the end it returns a
            // shorter piece that fails the comparison.
            if (text.substr(pos, t.literal.size()) != t.literal) return std::nullopt;
            pos += t.literal.size();
            continue;
        }
        const auto [minDigits, maxDigits] = digitLimits(tokens, k);
        const std::size_t start = pos;
        long long value = 0;
        // No sign is read, so a negative year cannot be parsed.
        while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
            value = value * 10 + (text[pos++] - '0');
        const std::size_t digits = pos - start;
        if (digits < minDigits) return std::nullopt;
        storeField(fields, t, value, digits);
    }
    if (pos != text.size()) return std::nullopt;
    return fields;
}

// A two-digit year in the 100-year window that ends 20 years after now.
long long yearFromTwoDigits(const Calendar& calendar, long long yy) {
    // Now comes from Date::now, so a test's clock fixes the window.
    const int nowYear = Calendar(calendar.timeZone(), calendar.locale()).components(Date::now()).year;
    long long candidate = (nowYear / 100) * 100 + yy;
    // The window runs from nowYear-79 to nowYear+20: with 2024, 50 gives 1950 and 44 gives 2044.
    if (candidate > nowYear + 20)
        candidate -= 100;
    else if (candidate <= nowYear - 80)
        candidate += 100;
    return candidate;
}

// A date named by a week-based year: alone, the first day of its first week; with a month and day, that day
// in whichever of the neighbouring calendar years falls in the week-based year.
std::optional<Date> dateInWeekYear(const Calendar& calendar, DateComponents c, long long weekYear,
                                   bool haveMonthOrDay) {
    const Locale rules = calendar.locale();
    // Week 1 may start in the previous calendar year: with Monday first and four minimum days,
    // week-based year 2020 starts 2019-12-30.
    if (!haveMonthOrDay) {
        const CivilDate first = civilFromDays(calendar_detail::firstDayOfWeekYear(
            static_cast<int>(weekYear), rules.firstWeekday(), rules.minimumDaysInFirstWeek()));
        c.year = first.year, c.month = first.month, c.day = first.day;
        return calendar.dateFromComponents(c);
    }
    // The same-numbered calendar year is tried first. Under those rules, week-based year 2021 with
    // January 1 fails for 2021 and for 2020, then matches 2022-01-01, since that year's week 1
    // starts 2022-01-03.
    for (long long y : {weekYear, weekYear - 1, weekYear + 1}) {
        c.year = static_cast<int>(y);
        // Skips a candidate where the day does not exist, such as February 29 outside leap years.
        if (c.day > daysInMonth(c.year, c.month) || c.month < 1 || c.month > 12) continue;
        const std::int64_t days = daysFromCivil(c.year, c.month, c.day);
        if (calendar_detail::weekYearAndWeek(days, rules.firstWeekday(), rules.minimumDaysInFirstWeek())
                .first == weekYear)
            return calendar.dateFromComponents(c);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    auto config = snapshot();
    const Calendar calendar(config->zone ? *config->zone : TimeZone::defaultTimeZone(),
                            config->locale ? *config->locale : Locale::currentLocale());
    const std::optional<ReadFields> fields = readFields(config->tokens, text);
    if (!fields) return std::nullopt;
    DateComponents c = fields->components;
    auto fullYear = [&](long long read) {
        return fields->twoDigitYear ? yearFromTwoDigits(calendar, read) : read;
    };
    // A calendar year read from the text takes precedence over a week-based one.
    if (fields->year) {
        c.year = static_cast<int>(fullYear(*fields->year));
        return calendar.dateFromComponents(c);
    }
    if (fields->weekYear)
        return dateInWeekYear(calendar, c, fullYear(*fields->weekYear), fields->haveMonth || fields->haveDay);
    // Without a year the date falls in 1970: "HH:mm" on "09:30" reads as 1970-01-01 09:30 in the
    // formatter's zone.
    c.year = 1970;
    return calendar.dateFromComponents(c);
}

}  // namespace ns
