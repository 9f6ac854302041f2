#pragma once
// ns::Value: the dynamic value everything from outside is read through (server replies, archives, settings,
// user defaults, notification userInfo). A wrong type reads as absent, never as a crash.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Foundation/Date.h"
#include "Foundation/GeometryValues.h"
#include "Foundation/Object.h"

namespace ns {

using Data = std::vector<std::uint8_t>;

Data dataFromString(std::string_view text);
std::string stringFromData(const Data& data);

class Value;
using Array = std::vector<Value>;

// A dictionary that keeps insertion order (JSON: document order). Setting an existing key replaces it in
// place.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    const Value& operator[](std::string_view key) const;  // missing when absent
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void set(std::string key, Value value);
    bool remove(std::string_view key);
    void clear() { entries_.clear(); }
    void reserve(std::size_t count) { entries_.reserve(count); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> keys() const;
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

    friend bool operator==(const Dictionary& a, const Dictionary& b);

private:
    std::vector<Entry> entries_;
};

class Value {
public:
    // The kinds are named after the types they hold (ns::Data, ns::Array ...); GCC's -Wshadow takes a scoped
    // enumerator for a shadowing declaration, though it is only ever read qualified.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Kind {
        Missing,
        Null,
        Bool,
        Integer,
        Double,
        Text,
        Data,
        Date,
        Array,
        Dictionary,
        Object,
        Point,
        Size,
        Rect,
        EdgeInsets,
        AffineTransform,
    };
#pragma GCC diagnostic pop

    Value() = default;  // missing
    static Value null();

    Value(bool v) : v_(v) {}
    Value(int v) : v_(std::int64_t{v}) {}
    Value(long v) : v_(std::int64_t{v}) {}
    Value(long long v) : v_(std::int64_t{v}) {}
    Value(unsigned v) : v_(std::int64_t{v}) {}
    Value(unsigned long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(unsigned long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(double v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(ns::Data v) : v_(std::move(v)) {}
    Value(ns::Date v) : v_(v) {}
    Value(ns::Array v);
    Value(ns::Dictionary v);
    Value(ObjectPtr v);
    template <class T>
    requires std::is_base_of_v<ns::Object, T> Value(std::shared_ptr<T> v)
        : Value(std::static_pointer_cast<ns::Object>(std::move(v))) {}
    Value(ns::Point v) : v_(v) {}
    Value(ns::Size v) : v_(v) {}
    Value(ns::Rect v) : v_(v) {}
    Value(ns::EdgeInsets v) : v_(v) {}
    Value(ns::AffineTransform v) : v_(v) {}

    Kind kind() const;
    bool isMissing() const {
        return kind() == Kind::Missing;
    }
    bool isNull() const {
        return kind() == Kind::Null;
    }
    bool isNil() const {
        return isMissing() || isNull();
    }                       // neither present nor a value
    bool isNumber() const;  // bool, integer or double
    bool isText() const {
        return kind() == Kind::Text;
    }
    bool isArray() const {
        return kind() == Kind::Array;
    }
    bool isDictionary() const {
        return kind() == Kind::Dictionary;
    }

    // Typed reads: none for any other kind.
    std::optional<bool> boolean() const;          // a bool only
    std::optional<std::int64_t> integer() const;  // an integer, or a bool as 1/0
    std::optional<double> number() const;         // any number
    std::optional<std::string> text() const&;
    std::optional<std::string> text() &&;  // of a value about to go (a call's result): the text is moved out
    const std::string* textPtr() const;
    const ns::Data* data() const;
    std::optional<ns::Date> date() const;
    const ns::Array* array() const;
    ns::Array* array();
    const ns::Dictionary* dictionary() const;
    ns::Dictionary* dictionary();
    ObjectPtr object() const;
    template <class T>
    std::shared_ptr<T> objectAs() const {
        return std::dynamic_pointer_cast<T>(object());
    }
    std::optional<ns::Point> pointValue() const;
    std::optional<ns::Size> sizeValue() const;
    std::optional<ns::Rect> rectValue() const;
    std::optional<ns::EdgeInsets> edgeInsetsValue() const;
    std::optional<ns::AffineTransform> transformValue() const;

    // Member and element access: missing for a wrong kind, an absent key or an index out of range.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](const char* key) const {
        return (*this)[std::string_view(key)];
    }
    const Value& operator[](std::size_t index) const;
    const Value& operator[](int index) const {
        return index < 0 ? missingValue() : (*this)[std::size_t(index)];
    }
    std::size_t count() const;  // elements of an array, entries of a dictionary, else 0

    // The phone's lenient conversions (intValue, integerValue, longLongValue, doubleValue, boolValue).
    int intValue() const;
    long integerValue() const;
    long long longLongValue() const;
    double doubleValue() const;
    float floatValue() const {
        return static_cast<float>(doubleValue());
    }
    bool boolValue() const;

    // The phone's "%@" text of the value.
    std::string description() const;

    friend bool operator==(const Value& a, const Value& b);

    static const Value& missingValue();

private:
    struct Missing {
        friend bool operator==(Missing, Missing) { return true; }
    };
    struct Null {
        friend bool operator==(Null, Null) { return true; }
    };
    using Storage = std::variant<Missing, Null, bool, std::int64_t, double, std::string, ns::Data, ns::Date,
                                 std::shared_ptr<ns::Array>, std::shared_ptr<ns::Dictionary>, ObjectPtr,
                                 ns::Point, ns::Size, ns::Rect, ns::EdgeInsets, ns::AffineTransform>;
    Storage v_;
};

// Lenient numbers of a text, as the phone reads them (leading white space, sign, digits up to the first
// non-digit; none -> 0; overflow clamps).
long long leadingInteger(std::string_view text);
double leadingDouble(std::string_view text);
bool leadingBool(std::string_view text);

// The "%@" text of a double: shortest text that reads back the same, no ".0" on integral values.
std::string formatDouble(double value);

}  // namespace ns
