#pragma once
// JSON reading and writing (any thread), with the phone's options and error reporting.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Error.h"
#include "Foundation/Value.h"

namespace ns {

class JSONSerialization {
public:
    enum ReadingOptions : unsigned {
        NSJSONReadingMutableContainers = 1,  // accepted; our values are always mutable
        NSJSONReadingMutableLeaves = 2,      // accepted
        NSJSONReadingAllowFragments = 4,     // a top-level scalar is allowed
    };
    enum WritingOptions : unsigned {
        NSJSONWritingPrettyPrinted = 1,
    };

    // Malformed text (a NUL byte anywhere included), invalid UTF-8 or a top-level scalar without option 4
    // gives none and an error (NSCocoaErrorDomain 3840).
    static std::optional<Value> JSONObjectWithData(std::string_view text, unsigned options = 0,
                                                   Error* error = nullptr);
    static std::optional<Value> JSONObjectWithData(const Data& data, unsigned options = 0,
                                                   Error* error = nullptr);

    // Compact UTF-8 (non-ASCII unescaped), members in dictionary order. A value JSON cannot hold (data, date,
    // object, NaN, infinity, missing, invalid UTF-8) gives none and an error.
    static std::optional<std::string> stringWithJSONObject(const Value& value, unsigned options = 0,
                                                           Error* error = nullptr);
    static std::optional<Data> dataWithJSONObject(const Value& value, unsigned options = 0,
                                                  Error* error = nullptr);

    // The throwing form: throws ns::Exception "NSInvalidArgumentException" where the other gives none.
    static std::string stringWithJSONObjectOrThrow(const Value& value, unsigned options = 0);

    static bool isValidJSONObject(const Value& value);
};

}  // namespace ns
