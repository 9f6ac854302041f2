#pragma once
// NSDictionary(Helper): null-safe reads of server replies, so that a JSON null or an empty text reads as
// absent and the code behind it can trust what it gets. Any thread.

#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Value.h"

namespace NSDictionaryHelper {

// Null or a text of length 0. Missing (nil) is not null.
bool isNull(const ns::Value& value);

// The entry under `key`, missing when absent or null. A receiver that is not a dictionary reads as empty.
ns::Value objectForKeySafely(const ns::Dictionary& dictionary, std::string_view key);
ns::Value objectForKeySafely(const ns::Value& dictionary, std::string_view key);
// Key-value coding on a dictionary: the entry under `key`; a key beginning with "@" names the dictionary's
// own property ("@count"). Missing when absent or null.
ns::Value valueForKeySafely(const ns::Dictionary& dictionary, std::string_view key);
ns::Value valueForKeySafely(const ns::Value& dictionary, std::string_view key);
// A dotted path through nested dictionaries ("user.name"); missing when any step is absent or the end is
// null.
ns::Value valueForKeyPathSafely(const ns::Dictionary& dictionary, std::string_view keyPath);
ns::Value valueForKeyPathSafely(const ns::Value& dictionary, std::string_view keyPath);

// All keys, ascending by their leading integer ("9" before "10"; a key without one counts as 0); keys of
// equal value keep dictionary order.
std::vector<std::string> allKeysSorted(const ns::Dictionary& dictionary);

}  // namespace NSDictionaryHelper
