#pragma once
// HXGlobalUtil and its two value functions: lenient reads of values that come from outside. Any thread.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Value.h"

class HXGlobalUtil {
public:
    // None for none; else the text without Unicode white space and line breaks at both ends.
    static std::optional<std::string> trimString(const std::optional<std::string>& text);
};

// The value's intValue when it is a number or a text (a text's leading integer, 0 without one), else
// `fallback`.
int HXIntValueWithDefault(const ns::Value& value, int fallback);
// The value when it is a non-empty text; else the fallback when that is a text; else "" when the fallback is
// any other value (null included); missing when the fallback is missing.
ns::Value HXStringValueWithDefault(const ns::Value& value, const ns::Value& fallback);
