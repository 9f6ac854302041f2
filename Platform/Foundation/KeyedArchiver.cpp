/*
 * Turns Values and archivable objects into the tagged property-list layout described in the
 * header, then writes it as a binary property list. ArchiverAccess::encode does the recursive work
 * both for the static entry points and for each KeyedArchiver handed to an object's
 * encodeWithCoder. That coder carries the current depth, so nesting through objects keeps counting
 * toward kMaxEncodedDepth. A thread-local list of objects being encoded turns cycles into null
 * markers.
 */
#include "Foundation/KeyedArchiver.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Foundation/FileManager.h"
#include "Foundation/PropertyListSerialization.h"

namespace ns {

namespace {

// Values nested deeper than this are written as null rather than recursing further.
constexpr int kMaxEncodedDepth = 256;
constexpr double kReferenceDateOffset = 978307200.0;

// Objects whose encodeWithCoder is running on this thread, to cut cycles.
thread_local std::vector<const Object*> tEncoding;

// Written for a null value, for anything past the depth limit and for a cycle.
Value nullMarker() {
    return Value(Dictionary{{"$null", true}});
}

// Property-list dates hold whole seconds since 2001 in 32 bits; other dates go as a real.
bool fitsPlistDate(Date date) {
    // The interval is moved to the reference base and floored; only a result that fits a signed
    // 32-bit integer is stored as a native date, otherwise the date becomes {"$date": seconds
    // since 1970}. isfinite also catches NaN.
    double since = std::floor(date.timeIntervalSince1970() - kReferenceDateOffset);
    return std::isfinite(since) && since >= std::numeric_limits<std::int32_t>::min() &&
           since <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

struct ArchiverAccess {
    static Value encode(const Value& value, int depth) {
        if (depth > kMaxEncodedDepth) return nullMarker();
        switch (value.kind()) {
            case Value::Kind::Missing:
                return Value();
            case Value::Kind::Null:
                return nullMarker();
            case Value::Kind::Bool:
            case Value::Kind::Integer:
            case Value::Kind::Double:
            case Value::Kind::Data:
                return value;
            case Value::Kind::Text:
                // A property-list text ends at a zero character; such a text travels as its bytes.
                if (value.textPtr()->find('\0') != std::string::npos)
                    return Value(Dictionary{{"$text", dataFromString(*value.textPtr())}});
                return value;
            case Value::Kind::Date:
                if (fitsPlistDate(*value.date())) return value;
                return Value(Dictionary{{"$date", value.date()->timeIntervalSince1970()}});
            case Value::Kind::Array: {
                Array out;
                for (const auto& item : *value.array()) {
                    Value encoded = encode(item, depth + 1);
                    // A missing element becomes null so later elements keep their positions; a
                    // missing dictionary member below is dropped instead.
                    out.push_back(encoded.isMissing() ? nullMarker() : std::move(encoded));
                }
                return Value(std::move(out));
            }
            case Value::Kind::Dictionary: {
                Dictionary out;
                for (const auto& [key, item] : *value.dictionary()) {
                    Value encoded = encode(item, depth + 1);
                    if (!encoded.isMissing()) out.set(key, std::move(encoded));
                }
                // A real dictionary is always wrapped, so one that happens to hold "$null" or
                // "$class" cannot be read back as a tagged form.
                return Value(Dictionary{{"$dictionary", Value(std::move(out))}});
            }
            case Value::Kind::Object: {
                ObjectPtr object = value.object();
                // The object is already being encoded further up this thread's stack, so it is
                // written as null instead of recursing without end.
                for (const Object* busy : tEncoding)
                    if (busy == object.get()) return nullMarker();
                // The nested coder starts one level deeper so encodeObject calls inside
                // encodeWithCoder keep counting toward the limit. The Pop guard removes the object
                // from tEncoding even when encodeWithCoder throws.
                KeyedArchiver coder(depth + 1);
                tEncoding.push_back(object.get());
                struct Pop {
                    ~Pop() { tEncoding.pop_back(); }
                } pop;
                object->encodeWithCoder(coder);
                return Value(Dictionary{{"$class", object->className()},
                                        {"$values", Value(std::move(coder.values_))}});
            }
            default:
                return Value();  // geometry and the like have no archive form
        }
    }

    static Dictionary& values(KeyedArchiver& coder) { return coder.values_; }
    static int depth(const KeyedArchiver& coder) { return coder.depth_; }
};

void KeyedArchiver::encodeObject(const Value& value, const std::string& key) {
    Value encoded = ArchiverAccess::encode(value, depth_);
    if (!encoded.isMissing()) values_.set(key, std::move(encoded));
}

void KeyedArchiver::encodeBool(bool value, const std::string& key) {
    values_.set(key, value);
}
void KeyedArchiver::encodeInt32(std::int32_t value, const std::string& key) {
    // Every integer width is stored as a 64-bit integer, and the reader clamps it back to the
    // width asked for.
    values_.set(key, std::int64_t{value});
}
void KeyedArchiver::encodeInteger(long value, const std::string& key) {
    values_.set(key, std::int64_t{value});
}
void KeyedArchiver::encodeInt64(std::int64_t value, const std::string& key) {
    values_.set(key, value);
}
void KeyedArchiver::encodeDouble(double value, const std::string& key) {
    values_.set(key, value);
}

Value KeyedArchiver::encodedValue(const Value& value) {
    return ArchiverAccess::encode(value, 0);
}

Data KeyedArchiver::archivedDataWithRootObject(const Value& root) {
    Value top = ArchiverAccess::encode(root, 0);
    Dictionary archive;
    archive.set("$archiver", "DQKeyedArchiver");
    archive.set("$version", 1);
    // A root that encodes to nothing is stored as null so "$top" is always present; the unarchiver
    // reads a null root back as missing.
    archive.set("$top", top.isMissing() ? nullMarker() : top);
    auto data = PropertyListSerialization::dataWithPropertyList(
        Value(std::move(archive)), PropertyListSerialization::NSPropertyListBinaryFormat_v1_0);
    // Every value the encoder emits is property-list safe, so this does not fail; an empty archive reads as
    // none.
    return data.value_or(Data{});
}

bool KeyedArchiver::archiveRootObject(const Value& root, const std::string& path) {
    Data data = archivedDataWithRootObject(root);
    // An empty archive is not written, so the file on disk is left as it was.
    return !data.empty() && writeToFile(data, path);
}

}  // namespace ns
