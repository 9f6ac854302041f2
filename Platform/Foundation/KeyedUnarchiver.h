#pragma once
// Reads the keyed archives KeyedArchiver writes. Undecodable, foreign (another layout, not a property list)
// or truncated data, and an unknown class, give none, never a crash. Inside an object, a missing key or one
// of another kind decodes as none / NO / 0.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Foundation/Value.h"

namespace ns {

namespace detail {
class BinaryPropertyList;
class DictionaryIndex;
}  // namespace detail

class KeyedUnarchiver {
public:
    // An object value: text, number, date, data, array, dictionary or a made-again ns::Object; missing when
    // the key is absent or its value cannot be decoded.
    Value decodeObjectForKey(std::string_view key) const;
    // decodeObjectForKey(key).text(), without making the value first when the archive holds a plain text.
    std::optional<std::string> decodeTextForKey(std::string_view key) const;
    bool decodeBoolForKey(std::string_view key) const;           // bool or any number (non-zero)
    std::int32_t decodeInt32ForKey(std::string_view key) const;  // numbers, clamped to 32 bits
    long decodeIntegerForKey(std::string_view key) const;
    std::int64_t decodeInt64ForKey(std::string_view key) const;
    double decodeDoubleForKey(std::string_view key) const;
    float decodeFloatForKey(std::string_view key) const {
        return static_cast<float>(decodeDoubleForKey(key));
    }
    bool containsValueForKey(std::string_view key) const;

    // The root of an archive; missing for none.
    static Value unarchiveObjectWithData(const Data& data);
    // The same, read where the bytes lie (a database row's blob, say) instead of from a copy.
    static Value unarchiveObjectWithBytes(std::span<const std::uint8_t> bytes);
    static Value unarchiveObjectWithFile(const std::string& path);

    // Decodes one value of the encoded form (see KeyedArchiver.h); missing when it cannot be decoded.
    static Value decodedValue(const Value& encoded);

private:
    KeyedUnarchiver(const Dictionary* values, int depth) : values_(values), depth_(depth) {}
    // An object's values read in place from a binary archive: only the keys its class asks for are made.
    KeyedUnarchiver(const detail::BinaryPropertyList* list, const detail::DictionaryIndex* values, int depth)
        : list_(list), listValues_(values), depth_(depth) {}
    friend struct UnarchiverAccess;
    const Dictionary* values_ = nullptr;
    const detail::BinaryPropertyList* list_ = nullptr;
    const detail::DictionaryIndex* listValues_ = nullptr;  // the values dictionary in list_
    int depth_;
};

}  // namespace ns
