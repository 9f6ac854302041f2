/*
 * Implements a dynamically typed value held in a std::variant, with a Dictionary kept as an
 * insertion-ordered vector of key/value pairs searched linearly. Arrays and dictionaries are
 * shared through shared_ptr: copies of a Value share them, and the mutable accessors copy a shared
 * container before handing out a pointer. Containers are destroyed through ContainerRelease, which
 * turns recursive teardown into a loop. The rest converts leniently between kinds, parses numbers
 * from the start of texts, and formats values for description().
 */
#include "Foundation/Value.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ns {

Data dataFromString(std::string_view text) {
    return Data(text.begin(), text.end());
}

std::string stringFromData(const Data& data) {
    return std::string(data.begin(), data.end());
}

// ---- Dictionary ----

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    // Goes through set(), so a key repeated in the list keeps its first position and its last
    // value: {{"a", 1}, {"a", 2}} holds a single "a" = 2.
    for (const auto& e : entries) set(e.first, e.second);
}

const Value& Dictionary::operator[](std::string_view key) const {
    const Value* v = find(key);
    // A missing key yields the shared static missing value, so the reference stays valid.
    return v ? *v : Value::missingValue();
}

const Value* Dictionary::find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* Dictionary::find(std::string_view key) {
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

// Replacing keeps the entry in place and new keys go to the end, so iteration follows first
// insertion and keys stay unique.
void Dictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

// Stops at the first match, which is the only one because set() never adds a key twice; returns
// false when the key was absent.
bool Dictionary::remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

// Equality does not depend on order: two dictionaries are equal when they hold equal values under the same
// keys.
bool operator==(const Dictionary& a, const Dictionary& b) {
    // Since keys are unique, equal sizes plus every key of a found in b with an equal value means
    // both hold the same key set.
    if (a.size() != b.size()) return false;
    for (const auto& e : a.entries_) {
        const Value* other = b.find(e.first);
        if (!other || !(*other == e.second)) return false;
    }
    return true;
}

// ---- Containers ----

namespace {

// Containers are released through this deleter so that a deeply nested value (a reply of 200,000 nested
// arrays) never takes one stack frame per level to go: a container released while another is being torn down
// on the same thread is queued, and the outermost release empties the queue in a loop. Every release
// therefore uses a bounded depth of stack, whatever the nesting.
class ContainerRelease {
public:
    // Deleting a container destroys its Values, whose shared_ptrs may call release() again for
    // nested containers; those inner calls only queue while the outer call drains.
    template <class Container>
    static void release(Container* container) {
        // A release is already running on this thread, so the container is queued instead of
        // deleted here, and the stack does not grow with nesting.
        if (active_) {
            active_->push_back(container);
            return;
        }
        Pending pending;
        active_ = &pending;
        // This may queue the children it held the last reference to; each queued delete can queue
        // more, so the loop runs until nothing is left.
        delete container;
        while (!pending.empty()) {
            const Queued next = pending.back();
            pending.pop_back();
            std::visit([](auto* queued) { delete queued; }, next);
        }
        // Reset before pending leaves scope, so a later release on this thread starts its own
        // queue.
        active_ = nullptr;
    }

private:
    using Queued = std::variant<ns::Array*, ns::Dictionary*>;
    using Pending = std::vector<Queued>;
    // The queue of the outermost release running on this thread; a plain pointer, so nothing of it outlives
    // that release (values in thread-local storage may go after every other thread-local object).
    static thread_local Pending* active_;
};

thread_local ContainerRelease::Pending* ContainerRelease::active_ = nullptr;

struct ContainerDeleter {
    void operator()(ns::Array* array) const { ContainerRelease::release(array); }
    void operator()(ns::Dictionary* dictionary) const { ContainerRelease::release(dictionary); }
};

std::shared_ptr<ns::Array> makeArray(ns::Array&& array) {
    // Containers built by the Value constructors and the copy-on-write accessors come from here or
    // makeDictionary, so their last owner frees them through ContainerRelease.
    return std::shared_ptr<ns::Array>(new ns::Array(std::move(array)), ContainerDeleter{});
}

std::shared_ptr<ns::Dictionary> makeDictionary(ns::Dictionary&& dictionary) {
    return std::shared_ptr<ns::Dictionary>(new ns::Dictionary(std::move(dictionary)), ContainerDeleter{});
}

}  // namespace

// ---- Value ----

Value::Value(ns::Array v) : v_(makeArray(std::move(v))) {}
Value::Value(ns::Dictionary v) : v_(makeDictionary(std::move(v))) {}
// A null object pointer is stored as Null, so the Object kind built here holds a pointer that
// description() can dereference.
Value::Value(ObjectPtr v) {
    if (v)
        v_ = std::move(v);
    else
        v_ = Null{};
}

Value Value::null() {
    Value v;
    v.v_ = Null{};
    return v;
}

const Value& Value::missingValue() {
    static const Value missing;
    return missing;
}

Value::Kind Value::kind() const {
    // Relies on Kind listing its enumerators in the same order as the variant's alternatives.
    return static_cast<Kind>(v_.index());
}

bool Value::isNumber() const {
    auto k = kind();
    return k == Kind::Bool || k == Kind::Integer || k == Kind::Double;
}

std::optional<bool> Value::boolean() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    return std::nullopt;
}

// A bool counts as 1 or 0, but a double gives none even when whole: 2.0 yields no integer.
std::optional<std::int64_t> Value::integer() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
    return std::nullopt;
}

std::optional<double> Value::number() const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto i = integer()) return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<std::string> Value::text() const& {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    return std::nullopt;
}

std::optional<std::string> Value::text() && {
    if (auto p = std::get_if<std::string>(&v_)) return std::move(*p);
    return std::nullopt;
}

const std::string* Value::textPtr() const {
    return std::get_if<std::string>(&v_);
}

const ns::Data* Value::data() const {
    return std::get_if<ns::Data>(&v_);
}

std::optional<ns::Date> Value::date() const {
    if (auto p = std::get_if<ns::Date>(&v_)) return *p;
    return std::nullopt;
}

const ns::Array* Value::array() const {
    if (auto p = std::get_if<std::shared_ptr<ns::Array>>(&v_)) return p->get();
    return nullptr;
}

// Copies share containers until one side changes them (copy on write).
ns::Array* Value::array() {
    auto p = std::get_if<std::shared_ptr<ns::Array>>(&v_);
    if (!p) return nullptr;
    // A shared container is first copied into one this Value owns alone; the copy still shares
    // nested containers, which are copied only when changed through their own Values.
    if (p->use_count() > 1) *p = makeArray(ns::Array(**p));
    return p->get();
}

const ns::Dictionary* Value::dictionary() const {
    if (auto p = std::get_if<std::shared_ptr<ns::Dictionary>>(&v_)) return p->get();
    return nullptr;
}

ns::Dictionary* Value::dictionary() {
    auto p = std::get_if<std::shared_ptr<ns::Dictionary>>(&v_);
    if (!p) return nullptr;
    if (p->use_count() > 1) *p = makeDictionary(ns::Dictionary(**p));
    return p->get();
}

ObjectPtr Value::object() const {
    if (auto p = std::get_if<ObjectPtr>(&v_)) return *p;
    return nullptr;
}

std::optional<ns::Point> Value::pointValue() const {
    if (auto p = std::get_if<ns::Point>(&v_)) return *p;
    return std::nullopt;
}
std::optional<ns::Size> Value::sizeValue() const {
    if (auto p = std::get_if<ns::Size>(&v_)) return *p;
    return std::nullopt;
}
std::optional<ns::Rect> Value::rectValue() const {
    if (auto p = std::get_if<ns::Rect>(&v_)) return *p;
    return std::nullopt;
}
std::optional<ns::EdgeInsets> Value::edgeInsetsValue() const {
    if (auto p = std::get_if<ns::EdgeInsets>(&v_)) return *p;
    return std::nullopt;
}
std::optional<ns::AffineTransform> Value::transformValue() const {
    if (auto p = std::get_if<ns::AffineTransform>(&v_)) return *p;
    return std::nullopt;
}

const Value& Value::operator[](std::string_view key) const {
    // A non-dictionary or an absent key gives the missing value, so chains like v["a"]["b"][0]
    // stay valid at every step.
    if (auto d = dictionary()) return (*d)[key];
    return missingValue();
}

const Value& Value::operator[](std::size_t index) const {
    if (auto a = array(); a && index < a->size()) return (*a)[index];
    return missingValue();
}

std::size_t Value::count() const {
    if (auto a = array()) return a->size();
    if (auto d = dictionary()) return d->size();
    return 0;
}

// Clamped rather than wrapped: a stored 3e9 gives INT_MAX.
int Value::intValue() const {
    long long v = longLongValue();
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

long Value::integerValue() const {
    return static_cast<long>(longLongValue());
}

// Doubles truncate toward zero (-2.7 gives -2), NaN gives 0, and values at or past plus or minus
// 2^63 saturate to the long long bounds; texts go through leadingInteger, so " 42abc" gives 42;
// other kinds give 0.
long long Value::longLongValue() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
    if (auto p = std::get_if<double>(&v_)) {
        if (std::isnan(*p)) return 0;
        if (*p >= 9.2233720368547758e18) return LLONG_MAX;
        if (*p <= -9.2233720368547758e18) return LLONG_MIN;
        return static_cast<long long>(*p);
    }
    if (auto p = std::get_if<std::string>(&v_)) return leadingInteger(*p);
    return 0;
}

// Texts are read by leadingDouble, so "3.5kg" gives 3.5; data, dates and containers give 0.
double Value::doubleValue() const {
    if (auto n = number()) return *n;
    if (auto p = std::get_if<std::string>(&v_)) return leadingDouble(*p);
    return 0;
}

// Texts go through leadingBool: "YES" and "7" are true, "no" and "000" false.
bool Value::boolValue() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p != 0;
    if (auto p = std::get_if<double>(&v_)) return *p != 0;
    if (auto p = std::get_if<std::string>(&v_)) return leadingBool(*p);
    return false;
}

namespace {

// Lower-case hex in angle brackets with a space after every four bytes: bytes 01 02 03 04 05 give
// <01020304 05>.
std::string hexOfData(const ns::Data& data) {
    static const char* digits = "0123456789abcdef";
    std::string out = "<";
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0 && i % 4 == 0) out += ' ';
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    out += '>';
    return out;
}

std::string describe(const Value& v, int indent);

// "{1, 2}"-style texts of geometry values. Built by appending: GCC 12 warns falsely on chains of operator+.
std::string numberList(const char* open, std::initializer_list<double> numbers, const char* close) {
    std::string out = open;
    bool first = true;
    for (double n : numbers) {
        if (!first) out.append(", ");
        out.append(formatDouble(n));
        first = false;
    }
    return out.append(close);
}

// Non-empty texts made only of letters, digits, '_', '.' and non-ASCII bytes stay as they are;
// anything else is wrapped in double quotes with '"' and '\' escaped, so a b becomes "a b".
std::string quoteIfNeeded(const std::string& s) {
    bool plain = !s.empty();
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '.' || c >= 0x80)) plain = false;
    if (plain) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Indents four spaces per level: arrays print as ( ... ) with comma-separated elements,
// dictionaries as { key = value; } in entry order; keys and text values in dictionaries are quoted
// when needed, array elements never.
std::string describe(const Value& v, int indent) {
    std::string pad(indent * 4, ' ');
    if (auto a = v.array()) {
        std::string out = "(\n";
        for (std::size_t i = 0; i < a->size(); ++i) {
            out += pad + "    " + describe((*a)[i], indent + 1);
            out += i + 1 < a->size() ? ",\n" : "\n";
        }
        return out + pad + ")";
    }
    if (auto d = v.dictionary()) {
        std::string out = "{\n";
        for (const auto& [key, value] : *d) {
            std::string inner = describe(value, indent + 1);
            if (value.isText()) inner = quoteIfNeeded(inner);
            out += pad + "    " + quoteIfNeeded(key) + " = " + inner + ";\n";
        }
        return out + pad + "}";
    }
    return v.description();
}

}  // namespace

std::string Value::description() const {
    switch (kind()) {
        case Kind::Missing:
            return "(null)";
        case Kind::Null:
            return "<null>";
        case Kind::Bool:
            return std::get<bool>(v_) ? "1" : "0";
        case Kind::Integer:
            return std::to_string(std::get<std::int64_t>(v_));
        case Kind::Double:
            return formatDouble(std::get<double>(v_));
        case Kind::Text:
            return std::get<std::string>(v_);
        case Kind::Data:
            return hexOfData(std::get<ns::Data>(v_));
        case Kind::Date:
            return formatDouble(std::get<ns::Date>(v_).timeIntervalSince1970());
        case Kind::Array:
        case Kind::Dictionary:
            return describe(*this, 0);
        case Kind::Object: {
            auto o = std::get<ObjectPtr>(v_);
            std::string out = "<";
            // Relies on the Object alternative holding a non-null pointer.
            out.append(o->className()).append(": ").append(o->identityText()).append(">");
            return out;
        }
        case Kind::Point: {
            auto p = std::get<ns::Point>(v_);
            return numberList("{", {p.x, p.y}, "}");
        }
        case Kind::Size: {
            auto z = std::get<ns::Size>(v_);
            return numberList("{", {z.width, z.height}, "}");
        }
        case Kind::Rect: {
            auto r = std::get<ns::Rect>(v_);
            std::string out = numberList("{{", {r.origin.x, r.origin.y}, "}, ");
            return out.append(numberList("{", {r.size.width, r.size.height}, "}}"));
        }
        case Kind::EdgeInsets: {
            auto e = std::get<ns::EdgeInsets>(v_);
            return numberList("{", {e.top, e.left, e.bottom, e.right}, "}");
        }
        case Kind::AffineTransform: {
            auto t = std::get<ns::AffineTransform>(v_);
            return numberList("[", {t.a, t.b, t.c, t.d, t.tx, t.ty}, "]");
        }
    }
    return "(null)";
}

bool operator==(const Value& a, const Value& b) {
    // Numbers compare by value, a bool as 1 or 0.
    if (a.isNumber() && b.isNumber()) {
        // When both sides are integers or bools the comparison is exact, so large int64 values
        // never meet through double rounding; otherwise both compare as doubles, so 1 == 1.0 and
        // true == 1, while NaN equals nothing.
        auto ai = a.integer(), bi = b.integer();
        if (ai && bi) return *ai == *bi;
        return *a.number() == *b.number();
    }
    if (a.kind() != b.kind()) return false;
    // Kinds are equal here, so b's container is non-null; containers compare by content, not by
    // shared pointer.
    if (auto x = a.array()) return *x == *b.array();
    if (auto x = a.dictionary()) return *x == *b.dictionary();
    return a.v_ == b.v_;
}

// ---- lenient text numbers ----

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

// Skips leading whitespace, takes one optional sign and then digits up to the first non-digit; no
// digits give 0, and results past the long long range saturate: " -12x" gives -12, and a 25-digit
// text gives LLONG_MAX.
long long leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        unsigned digit = text[i] - '0';
        // Once another digit would overflow, magnitude stops changing, but the remaining digits
        // are still consumed.
        if (magnitude > (ULLONG_MAX - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // A negative text may reach one past LLONG_MAX, the magnitude of LLONG_MIN, which is
        // returned directly because negating it as long long would overflow.
        if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1) return LLONG_MIN;
        return magnitude == static_cast<unsigned long long>(LLONG_MAX) + 1
                   ? LLONG_MIN
                   : -static_cast<long long>(magnitude);
    }
    if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX)) return LLONG_MAX;
    return static_cast<long long>(magnitude);
}

// Scans the longest prefix of sign, digits, fraction and an exponent that has a digit, then hands
// only that prefix to strtod: "1.5e" gives 1.5, "-.5x" gives -0.5, "inf" and "0x10" give 0.
double leadingDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
    }
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            i = j;
        }
    }
    std::string part(text.substr(start, i - start));
    errno = 0;
    double value = std::strtod(part.c_str(), nullptr);
    return value;
}

// After whitespace, one sign and any zeros, the result is true only when the next character is Y,
// y, T, t or 1 to 9: "yes", "True" and "-0042" are true, while "", "0" and "no" are false.
bool leadingBool(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Whole values below 1e15 in magnitude print with no decimal point (3.0 gives "3"); others use
// std::to_chars' shortest round-tripping form, so 0.1 gives "0.1" and 1e20 gives "1e+20".
std::string formatDouble(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

}  // namespace ns
