#pragma once
// NSString(WBHelper): emptiness and containment tests and query texts. Any thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/TextHelpers.h"
#include "Foundation/Value.h"

namespace NSStringWBHelper {

// A character set: whether a UTF-16 code unit belongs to it.
using CharacterSet = std::function<bool(char16_t)>;

// Only none and "" are empty; a text of blanks is not.
bool isEmptyString(const std::optional<std::string>& text);
bool containsCharacterInSet(std::string_view text, const CharacterSet& set);
// An empty argument is always contained. Options: NSCaseInsensitiveSearch (ASCII letters); others search
// literally.
bool containsString(std::string_view text, std::string_view other, unsigned long options);
bool containsString(std::string_view text, std::string_view other);
// The first code unit is tab, line feed, carriage return or space.
bool hasLeadingWhitespace(std::string_view text);
// Segments between runs of "&" and ";" (leading white space skipped); each with exactly one "=" gives key ->
// value, both percent-decoded in the encoding (an undecodable pair is left out; a later key replaces).
ns::Dictionary queryDictionaryUsingEncoding(std::string_view text, ns::StringEncoding encoding);
// Appends "?k=v&k2=v2" ("&…" when the text already holds "?"); in values "?" becomes %3F and "=" %3D.
std::string stringByAddingQueryDictionary(std::string_view text, const ns::Dictionary& query);
std::string stringByURLEncoding(std::string_view text);

}  // namespace NSStringWBHelper
