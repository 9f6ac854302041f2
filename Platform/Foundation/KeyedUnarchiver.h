#pragma once
// Reads the keyed archives KeyedArchiver writes. Undecodable, foreign (another layout, not a property list)
// or truncated data, and an unknown class, give none, never a crash. Inside an object, a missing key or one
// of another kind decodes as none / NO / 0.

#include <cstdint>
#include <string>

#include "Foundation/Value.h"

namespace ns {

class KeyedUnarchiver {
public:
    // An object value: text, number, date, data, array, dictionary or a made-again ns::Object; missing when
    // the key is absent or its value cannot be decoded.
    Value decodeObjectForKey(const std::string& key) const;
    bool decodeBoolForKey(const std::string& key) const;           // bool or any number (non-zero)
    std::int32_t decodeInt32ForKey(const std::string& key) const;  // numbers, clamped to 32 bits
    long decodeIntegerForKey(const std::string& key) const;
    std::int64_t decodeInt64ForKey(const std::string& key) const;
    double decodeDoubleForKey(const std::string& key) const;
    float decodeFloatForKey(const std::string& key) const {
        return static_cast<float>(decodeDoubleForKey(key));
    }
    bool containsValueForKey(const std::string& key) const;

    // The root of an archive; missing for none.
    static Value unarchiveObjectWithData(const Data& data);
    static Value unarchiveObjectWithFile(const std::string& path);

    // Decodes one value of the encoded form (see KeyedArchiver.h); missing when it cannot be decoded.
    static Value decodedValue(const Value& encoded);

private:
    KeyedUnarchiver(const Dictionary* values, int depth) : values_(values), depth_(depth) {}
    friend struct UnarchiverAccess;
    const Dictionary* values_;
    int depth_;
};

}  // namespace ns
