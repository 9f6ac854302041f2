#include "Foundation/KeyedUnarchiver.h"

#include <cmath>
#include <exception>
#include <limits>

#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/PropertyListSerialization.h"

namespace ns {

namespace {

constexpr int kMaxDepth = 256;

template <class Int>
Int clampedNumber(const Value& value) {
    if (auto i = value.integer()) {
        if (*i < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
        if (*i > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
        return static_cast<Int>(*i);
    }
    if (auto d = value.number()) {
        if (std::isnan(*d)) return 0;
        if (*d <= static_cast<double>(std::numeric_limits<Int>::min()))
            return std::numeric_limits<Int>::min();
        if (*d >= static_cast<double>(std::numeric_limits<Int>::max()))
            return std::numeric_limits<Int>::max();
        return static_cast<Int>(*d);
    }
    return 0;
}

}  // namespace

struct UnarchiverAccess {
    static Value decode(const Value& encoded, int depth) {
        if (depth > kMaxDepth) return Value();
        switch (encoded.kind()) {
            case Value::Kind::Bool:
            case Value::Kind::Integer:
            case Value::Kind::Double:
            case Value::Kind::Text:
            case Value::Kind::Data:
            case Value::Kind::Date:
                return encoded;
            case Value::Kind::Array: {
                Array out;
                out.reserve(encoded.array()->size());
                for (const auto& item : *encoded.array()) {
                    Value decoded = decode(item, depth + 1);
                    if (decoded.isMissing()) return Value();
                    out.push_back(std::move(decoded));
                }
                return Value(std::move(out));
            }
            case Value::Kind::Dictionary:
                return decodeTagged(*encoded.dictionary(), depth);
            default:
                return Value();
        }
    }

    static Value decodeTagged(const Dictionary& tagged, int depth) {
        if (tagged.size() == 1 && tagged["$null"].boolean()) return Value::null();
        if (tagged.size() == 1) {
            if (auto seconds = tagged["$date"].number()) return Value(Date(*seconds));
            if (auto bytes = tagged["$text"].data()) return Value(stringFromData(*bytes));
            if (auto entries = tagged["$dictionary"].dictionary()) {
                Dictionary out;
                for (const auto& [key, item] : *entries) {
                    Value decoded = decode(item, depth + 1);
                    if (decoded.isMissing()) return Value();
                    out.set(key, std::move(decoded));
                }
                return Value(std::move(out));
            }
        }
        auto name = tagged["$class"].text();
        const Dictionary* values = tagged["$values"].dictionary();
        if (tagged.size() != 2 || !name || !values) return Value();
        ObjectPtr object = ClassRegistry::make(*name);
        if (!object) return Value();
        KeyedUnarchiver coder(values, depth + 1);
        if (!object->initWithCoder(coder)) return Value();
        return Value(std::move(object));
    }
};

Value KeyedUnarchiver::decodeObjectForKey(const std::string& key) const {
    const Value* raw = values_ ? values_->find(key) : nullptr;
    return raw ? UnarchiverAccess::decode(*raw, depth_) : Value();
}

bool KeyedUnarchiver::containsValueForKey(const std::string& key) const {
    return values_ && values_->find(key) != nullptr;
}

bool KeyedUnarchiver::decodeBoolForKey(const std::string& key) const {
    const Value* raw = values_ ? values_->find(key) : nullptr;
    if (!raw) return false;
    if (auto d = raw->number()) return *d != 0;
    return false;
}

std::int32_t KeyedUnarchiver::decodeInt32ForKey(const std::string& key) const {
    const Value* raw = values_ ? values_->find(key) : nullptr;
    return raw ? clampedNumber<std::int32_t>(*raw) : 0;
}

long KeyedUnarchiver::decodeIntegerForKey(const std::string& key) const {
    const Value* raw = values_ ? values_->find(key) : nullptr;
    return raw ? clampedNumber<long>(*raw) : 0;
}

std::int64_t KeyedUnarchiver::decodeInt64ForKey(const std::string& key) const {
    const Value* raw = values_ ? values_->find(key) : nullptr;
    return raw ? clampedNumber<std::int64_t>(*raw) : 0;
}

double KeyedUnarchiver::decodeDoubleForKey(const std::string& key) const {
    const Value* raw = values_ ? values_->find(key) : nullptr;
    if (!raw) return 0;
    return raw->number().value_or(0);
}

Value KeyedUnarchiver::decodedValue(const Value& encoded) {
    return UnarchiverAccess::decode(encoded, 0);
}

Value KeyedUnarchiver::unarchiveObjectWithData(const Data& data) {
    auto archive = PropertyListSerialization::propertyListWithData(data);
    if (!archive) return Value();
    const Value& root = *archive;
    if (root["$archiver"].text() != std::optional<std::string>("DQKeyedArchiver")) return Value();
    auto version = root["$version"].integer();
    if (!version || *version < 1 || *version > 1) return Value();
    const Value& top = root["$top"];
    if (top.isMissing()) return Value();
    try {
        Value decoded = UnarchiverAccess::decode(top, 0);
        return decoded.isNull() ? Value() : decoded;
    } catch (const std::exception& e) {
        // A class's initWithCoder that throws on odd contents makes the archive unreadable, not the app.
        log(std::string("archive: decoding failed: ") + e.what());
        return Value();
    }
}

Value KeyedUnarchiver::unarchiveObjectWithFile(const std::string& path) {
    auto data = dataWithContentsOfFile(path);
    if (!data) return Value();
    return unarchiveObjectWithData(*data);
}

}  // namespace ns
