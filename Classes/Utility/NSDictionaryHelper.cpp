/*
 * Null-safe reads of dictionaries. Each Value overload first maps a non-dictionary receiver to a
 * shared empty dictionary. Each lookup is then passed through unlessNull, which turns a null or an
 * empty text into missing. Key paths walk nested dictionaries segment by segment, and only the
 * last segment goes through valueForKey.
 */
#include "Utility/NSDictionaryHelper.h"

#include <algorithm>

namespace NSDictionaryHelper {

namespace {

const ns::Dictionary& emptyDictionary() {
    // A function-local static, so the reference handed out stays valid after the call returns.
    static const ns::Dictionary empty;
    return empty;
}

const ns::Dictionary& asDictionary(const ns::Value& value) {
    const ns::Dictionary* dictionary = value.dictionary();
    return dictionary ? *dictionary : emptyDictionary();
}

ns::Value unlessNull(const ns::Value& value) {
    return isNull(value) ? ns::Value() : value;
}

// valueForKey: of a dictionary: the entry, or for "@name" the dictionary's own property.
ns::Value valueForKey(const ns::Dictionary& dictionary, std::string_view key) {
    if (!key.empty() && key.front() == '@') {
        // "@count" gives the entry count as a long. Any other "@" key gives missing rather than a
        // lookup, so an entry whose key starts with "@" cannot be read this way.
        if (key == "@count") return ns::Value(static_cast<long>(dictionary.size()));
        return ns::Value();
    }
    return dictionary[key];
}

}  // namespace

bool isNull(const ns::Value& value) {
    if (value.isNull()) return true;
    const std::string* text = value.textPtr();
    return text && text->empty();
}

ns::Value objectForKeySafely(const ns::Dictionary& dictionary, std::string_view key) {
    return unlessNull(dictionary[key]);
}

ns::Value objectForKeySafely(const ns::Value& dictionary, std::string_view key) {
    return objectForKeySafely(asDictionary(dictionary), key);
}

ns::Value valueForKeySafely(const ns::Dictionary& dictionary, std::string_view key) {
    return unlessNull(valueForKey(dictionary, key));
}

ns::Value valueForKeySafely(const ns::Value& dictionary, std::string_view key) {
    return valueForKeySafely(asDictionary(dictionary), key);
}

ns::Value valueForKeyPathSafely(const ns::Dictionary& dictionary, std::string_view keyPath) {
    const ns::Dictionary* current = &dictionary;
    std::size_t dot;
    // For "user.name", "user" must hold a dictionary and "name" is then read from it. Because the
    // last segment goes through valueForKey, "items.@count" works too.
    while ((dot = keyPath.find('.')) != std::string_view::npos) {
        // Entries are read in place: every step points into the receiver, which outlives the walk.
        current = (*current)[keyPath.substr(0, dot)].dictionary();
        // An absent step, or a step that is not a dictionary, ends the walk with missing.
        if (!current) return ns::Value();
        keyPath.remove_prefix(dot + 1);
    }
    return unlessNull(valueForKey(*current, keyPath));
}

ns::Value valueForKeyPathSafely(const ns::Value& dictionary, std::string_view keyPath) {
    return valueForKeyPathSafely(asDictionary(dictionary), keyPath);
}

std::vector<std::string> allKeysSorted(const ns::Dictionary& dictionary) {
    std::vector<std::string> keys = dictionary.keys();
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        // The stable sort keeps dictionary order among equal keys; "10" and "10a" both count as
        // 10.
        return ns::leadingInteger(a) < ns::leadingInteger(b);
    });
    return keys;
}

}  // namespace NSDictionaryHelper
