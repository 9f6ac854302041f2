#pragma once
// Keyed archives: a binary property list of our own layout (only round trips are promised; `plistutil` reads
// any of them):
//   { "$archiver": "DQKeyedArchiver", "$version": 1, "$top": <root> }
// where a value is written as
//   text, integer, real, bool, date, data   as the property-list value itself
//   array                                    an array of values
//   dictionary                               { "$dictionary": { key: value ... } }
//   archivable object                        { "$class": "<class name>", "$values": { key: value ... } }
//   null                                     { "$null": true }
// An object's class name is its className(), which ClassRegistry must know to make it again. An object met
// again while it is being encoded (a cycle) is written as null. Values of other kinds (geometry) are left
// out.

#include <cstdint>
#include <optional>
#include <string>

#include "Foundation/Value.h"

namespace ns {

class KeyedArchiver {
public:
    // An object (archivable ns::Object, text, number, date, data, array or dictionary of these). A missing
    // value writes nothing, as a nil object does on the phone.
    void encodeObject(const Value& value, const std::string& key);
    void encodeBool(bool value, const std::string& key);
    void encodeInt32(std::int32_t value, const std::string& key);
    void encodeInteger(long value, const std::string& key);
    void encodeInt64(std::int64_t value, const std::string& key);
    void encodeDouble(double value, const std::string& key);
    void encodeFloat(float value, const std::string& key) { encodeDouble(value, key); }

    // The archive of a root object or plain value (e.g. the PNG data of a picture).
    static Data archivedDataWithRootObject(const Value& root);
    // Writes the archive atomically; NO when it could not be written (the old file stays).
    static bool archiveRootObject(const Value& root, const std::string& path);

    // The encoded form of one value in the layout above (for the unarchiver and tests).
    static Value encodedValue(const Value& value);

private:
    explicit KeyedArchiver(int depth) : depth_(depth) {}
    friend struct ArchiverAccess;
    Dictionary values_;
    int depth_ = 0;
};

}  // namespace ns
