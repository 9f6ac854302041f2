/*
 * Reverses the archiver's layout, giving a missing Value for any archive or value it cannot
 * rebuild. Binary archives are read in place through BinaryPropertyList and DictionaryIndex, so an
 * object's values are decoded only as its initWithCoder asks for them; other formats are parsed
 * whole into Values and decoded from there. Each object's initWithCoder gets a KeyedUnarchiver
 * that reads its keys from whichever form it was built over, and its depth keeps counting toward
 * kMaxDecodedDepth. Failure propagates upward, so a bad element makes the whole containing array,
 * dictionary or object missing.
 */
#include "Foundation/KeyedUnarchiver.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/PropertyListSerialization.h"

namespace ns {

namespace {

constexpr int kMaxDecodedDepth = 256;

using detail::BinaryPropertyList;

// Prefers the integer reading and saturates it to Int's range; a real is compared with the bounds
// before the cast, since converting an out-of-range double is undefined. For int32: integer
// 5000000000 gives 2147483647, real -3.7 gives -3, NaN gives 0, no reading gives 0.
template <class Int>
Int clampedNumber(std::optional<std::int64_t> integer, std::optional<double> number) {
    if (integer) {
        if (*integer < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
        if (*integer > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
        return static_cast<Int>(*integer);
    }
    if (number) {
        if (std::isnan(*number)) return 0;
        if (*number <= static_cast<double>(std::numeric_limits<Int>::min()))
            return std::numeric_limits<Int>::min();
        // For a 64-bit Int, max() converts to exactly 2^63, so >= also catches that value, which
        // the cast could not hold.
        if (*number >= static_cast<double>(std::numeric_limits<Int>::max()))
            return std::numeric_limits<Int>::max();
        return static_cast<Int>(*number);
    }
    return 0;
}

}  // namespace

struct UnarchiverAccess {
    static Value decode(const Value& encoded, int depth) {
        // Deeper than the limit reads as missing, which then fails every container above it.
        if (depth > kMaxDecodedDepth) return Value();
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
                    // The archiver writes missing elements as null, so a missing result here is a
                    // failed element and fails the whole array.
                    if (decoded.isMissing()) return Value();
                    out.push_back(std::move(decoded));
                }
                return Value(std::move(out));
            }
            case Value::Kind::Dictionary:
                // Plain dictionaries are only ever written wrapped, so every dictionary reaching
                // this point is a tagged form.
                return decodeTagged(*encoded.dictionary(), depth);
            default:
                return Value();
        }
    }

    static Value decodeTagged(const Dictionary& tagged, int depth) {
        // One-key forms first: null, a date written as a real, a text written as bytes, and a
        // wrapped dictionary. A one-key dictionary that is none of these falls through and fails
        // the two-key test below.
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
        // An object needs exactly the two keys; an unknown class name or an initWithCoder
        // returning false makes the value missing.
        if (tagged.size() != 2 || !name || !values) return Value();
        ObjectPtr object = ClassRegistry::make(*name);
        if (!object) return Value();
        KeyedUnarchiver coder(values, depth + 1);
        if (!object->initWithCoder(coder)) return Value();
        return Value(std::move(object));
    }

    // A number under `key` as Value::integer() and Value::number() give it, read where it lies.
    struct Scalar {
        std::optional<std::int64_t> integer;
        std::optional<double> number;
    };
    // Gives empty readings when the key is absent, so the typed decoders return 0 or false for it.
    static Scalar scalar(const KeyedUnarchiver& coder, std::string_view key) {
        if (coder.list_) {
            auto ref = coder.listValues_->find(key);
            if (!ref) return {};
            return {coder.list_->integer(*ref), coder.list_->number(*ref)};
        }
        const Value* raw = coder.values_ ? coder.values_->find(key) : nullptr;
        if (!raw) return {};
        return {raw->integer(), raw->number()};
    }

    // The same decoding over a binary archive read in place. An archived object's values stay in the file
    // and are made only as its class asks for them; leaves are made once, straight into the result; other
    // tagged forms (null, odd dates and texts, dictionaries) are rare and go through the value form above.
    static Value decode(const BinaryPropertyList& list, BinaryPropertyList::Ref ref, int depth) {
        if (depth > kMaxDecodedDepth) return Value();
        // Only dictionaries and UIDs need tag decisions; every other kind is a leaf built directly
        // by list.value.
        switch (list.kind(ref)) {
            case BinaryPropertyList::Kind::Array: {
                Array out;
                const std::size_t count = list.count(ref);
                out.reserve(count);
                for (std::size_t i = 0; i < count; ++i) {
                    Value decoded = decode(list, list.element(ref, i), depth + 1);
                    if (decoded.isMissing()) return Value();
                    out.push_back(std::move(decoded));
                }
                return Value(std::move(out));
            }
            case BinaryPropertyList::Kind::Dictionary: {
                // Two keys by their bytes: if two of them read the same, "$class" and "$values" are not both
                // among them, and decodeObject hands the dictionary to the value way.
                const detail::DictionaryIndex tagged(list, ref);
                // Counting stops at 3 distinct keys; exactly 2 may be an object and is read in
                // place. Any other count, which covers null, odd dates and texts, wrapped
                // dictionaries and malformed forms, is built as a Value and decoded the value way.
                if (tagged.distinctKeyCount(3) == 2) return decodeObject(list, tagged, ref, depth);
                return decode(list.value(ref), depth);
            }
            case BinaryPropertyList::Kind::UID:
                return decode(list.value(ref), depth);
            default:
                return list.value(ref);
        }
    }

    // A dictionary of two keys: an archived object when they are "$class" (a text) and "$values" (a
    // dictionary); anything else goes the value way, which knows every odd form.
    static Value decodeObject(const BinaryPropertyList& list, const detail::DictionaryIndex& tagged,
                              BinaryPropertyList::Ref ref, int depth) {
        auto name = tagged.find("$class");
        auto values = tagged.find("$values");
        // A two-key dictionary that is not a text "$class" with a dictionary "$values" is built as
        // a Value and run through the same tag rules, which give missing for it unless it matches
        // a form there.
        if (!name || !values || list.kind(*name) != BinaryPropertyList::Kind::Text ||
            list.kind(*values) != BinaryPropertyList::Kind::Dictionary)
            return decode(list.value(ref), depth);
        const Value className = list.value(*name);
        // An unknown class name makes the value missing.
        ObjectPtr object = className.textPtr() ? ClassRegistry::make(*className.textPtr()) : nullptr;
        if (!object) return Value();
        // The coder holds pointers to the list and to this index, which lives only until this
        // function returns; values under "$values" are decoded only when the class asks for them.
        const detail::DictionaryIndex index(list, *values);
        KeyedUnarchiver coder(&list, &index, depth + 1);
        if (!object->initWithCoder(coder)) return Value();
        return Value(std::move(object));
    }
};

Value KeyedUnarchiver::decodeObjectForKey(std::string_view key) const {
    // Reads through the in-place list when the coder was made over one, else through the value
    // dictionary; an absent key gives a missing Value.
    if (list_) {
        auto ref = listValues_->find(key);
        return ref ? UnarchiverAccess::decode(*list_, *ref, depth_) : Value();
    }
    const Value* raw = values_ ? values_->find(key) : nullptr;
    return raw ? UnarchiverAccess::decode(*raw, depth_) : Value();
}

std::optional<std::string> KeyedUnarchiver::decodeTextForKey(std::string_view key) const {
    // A plain text is taken straight from the list without building a Value; the depth test keeps
    // this shortcut within the limit the general decode enforces. A text stored as "$text" bytes
    // is not Kind::Text and goes through decode.
    if (list_ && depth_ <= kMaxDecodedDepth) {
        auto ref = listValues_->find(key);
        if (!ref) return std::nullopt;
        if (list_->kind(*ref) == BinaryPropertyList::Kind::Text) return list_->text(*ref);
        return UnarchiverAccess::decode(*list_, *ref, depth_).text();
    }
    return decodeObjectForKey(key).text();
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const {
    if (list_) return listValues_->find(key).has_value();
    return values_ && values_->find(key) != nullptr;
}

bool KeyedUnarchiver::decodeBoolForKey(std::string_view key) const {
    auto read = UnarchiverAccess::scalar(*this, key);
    // True only when the key holds a number that is not zero; an absent or non-numeric key gives
    // false.
    return read.number && *read.number != 0;
}

std::int32_t KeyedUnarchiver::decodeInt32ForKey(std::string_view key) const {
    auto read = UnarchiverAccess::scalar(*this, key);
    return clampedNumber<std::int32_t>(read.integer, read.number);
}

long KeyedUnarchiver::decodeIntegerForKey(std::string_view key) const {
    auto read = UnarchiverAccess::scalar(*this, key);
    return clampedNumber<long>(read.integer, read.number);
}

std::int64_t KeyedUnarchiver::decodeInt64ForKey(std::string_view key) const {
    auto read = UnarchiverAccess::scalar(*this, key);
    return clampedNumber<std::int64_t>(read.integer, read.number);
}

double KeyedUnarchiver::decodeDoubleForKey(std::string_view key) const {
    // An absent or non-numeric key gives 0.
    return UnarchiverAccess::scalar(*this, key).number.value_or(0);
}

Value KeyedUnarchiver::decodedValue(const Value& encoded) {
    return UnarchiverAccess::decode(encoded, 0);
}

namespace {

// A binary archive read in place: the checks propertyListWithData makes, then only what the root asks for.
Value unarchiveBinary(std::span<const std::uint8_t> data) {
    // Data longer than the largest 32-bit size is refused before it is opened.
    if (data.size() > std::numeric_limits<std::uint32_t>::max()) return Value();
    auto list = BinaryPropertyList::open(data);
    if (!list) return Value();
    const BinaryPropertyList::Ref root = list->top();
    // The header is checked in order: a dictionary root, "$archiver" naming this archiver,
    // "$version" exactly 1 as an integer, and a "$top" entry; any mismatch gives missing.
    if (list->kind(root) != BinaryPropertyList::Kind::Dictionary) return Value();
    const detail::DictionaryIndex keys(*list, root);
    auto archiver = keys.find("$archiver");
    if (!archiver || !list->textEquals(*archiver, "DQKeyedArchiver")) return Value();
    auto version = keys.find("$version");
    if (!version || list->integer(*version) != std::optional<std::int64_t>(1)) return Value();
    auto top = keys.find("$top");
    if (!top) return Value();
    try {
        Value decoded = UnarchiverAccess::decode(*list, *top, 0);
        // A root that decodes to null, including the marker written when the root encoded to
        // nothing, reads as missing, the same as a failure.
        return decoded.isNull() ? Value() : decoded;
    } catch (const std::exception& e) {
        // An exception from a class's initWithCoder is logged and the archive reads as missing.
        log(std::string("archive: decoding failed: ") + e.what());
        return Value();
    }
}

}  // namespace

Value KeyedUnarchiver::unarchiveObjectWithData(const Data& data) {
    return unarchiveObjectWithBytes(data);
}

Value KeyedUnarchiver::unarchiveObjectWithBytes(std::span<const std::uint8_t> bytes) {
    // The eight-byte binary property-list magic chooses the in-place path; shorter or different
    // data goes to the general reader.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0) return unarchiveBinary(bytes);
    // Other property-list forms are read by libplist, from data of their own.
    auto archive = PropertyListSerialization::propertyListWithData(Data(bytes.begin(), bytes.end()));
    if (!archive) return Value();
    const Value& root = *archive;
    // The same header rules as the binary path, checked on the parsed Value.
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
    // An unreadable file reads as missing, the same as an invalid archive.
    if (!data) return Value();
    return unarchiveObjectWithData(*data);
}

}  // namespace ns
