#pragma once
// Property lists (libplist), any thread: XML or binary in, XML or binary out. A property list holds arrays,
// dictionaries, texts, integers, reals, bools, dates and data; anything else (null, missing, objects,
// geometry) cannot be written.

#include <optional>
#include <string>

#include "Foundation/Error.h"
#include "Foundation/Value.h"

namespace ns {

class PropertyListSerialization {
public:
    enum Format : unsigned long {
        NSPropertyListXMLFormat_v1_0 = 100,
        NSPropertyListBinaryFormat_v1_0 = 200,
    };

    // Reads XML or binary; none and an error (NSCocoaErrorDomain 3840) for anything else, including nesting
    // deeper than 512 levels.
    static std::optional<Value> propertyListWithData(const Data& data, Format* format = nullptr,
                                                     Error* error = nullptr);
    // None and an error (3851) when the value holds something a property list cannot.
    static std::optional<Data> dataWithPropertyList(const Value& value, Format format,
                                                    Error* error = nullptr);
    static bool isValidPropertyList(const Value& value);  // can it be written?
};

// NSArray/NSDictionary arrayWithContentsOfFile: and friends: a property-list file whose root is of the wrong
// kind gives none.
std::optional<Array> arrayWithContentsOfFile(const std::string& path);
std::optional<Dictionary> dictionaryWithContentsOfFile(const std::string& path);
// writeToFile:atomically: of an array or dictionary as an XML property list.
bool writePropertyListToFile(
    const Value& value, const std::string& path,
    PropertyListSerialization::Format format = PropertyListSerialization::NSPropertyListXMLFormat_v1_0);

}  // namespace ns
