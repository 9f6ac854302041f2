#include "Foundation/PropertyListSerialization.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "Foundation/FileManager.h"

namespace ns {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
constexpr double kReferenceDateOffset = 978307200.0;
constexpr int kMaxDepth = 512;

struct PlistFree {
    void operator()(plist_t p) const {
        if (p) plist_free(p);
    }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

Error plistError(long code, std::string description) {
    return Error::withDescription(NSCocoaErrorDomain, code, std::move(description));
}

std::optional<Value> toValue(plist_t node, int depth) {
    if (!node || depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            std::uint64_t v = 0;
            plist_get_uint_val(node, &v);
            return Value(static_cast<std::int64_t>(v));
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            return Value(v);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            std::uint64_t length = 0;
            const char* p = plist_get_string_ptr(node, &length);
            return Value(std::string(p ? p : "", p ? length : 0));
        }
        case PLIST_DATE: {
            std::int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return Value(Date(kReferenceDateOffset + sec + usec / 1e6));
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* p = plist_get_data_ptr(node, &length);
            if (!p) return Value(Data{});
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
            return Value(Data(bytes, bytes + length));
        }
        case PLIST_UID: {
            // Only keyed archives of another layout hold these; they read as the phone writes them in XML.
            std::uint64_t uid = 0;
            plist_get_uid_val(node, &uid);
            return Value(Dictionary{{"CF$UID", static_cast<std::int64_t>(uid)}});
        }
        case PLIST_ARRAY: {
            Array out;
            std::uint32_t n = plist_array_get_size(node);
            out.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                auto item = toValue(plist_array_get_item(node, i), depth + 1);
                if (!item) return std::nullopt;
                out.push_back(std::move(*item));
            }
            return Value(std::move(out));
        }
        case PLIST_DICT: {
            Dictionary out;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return std::nullopt;
            bool ok = true;
            while (true) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                auto value = toValue(item, depth + 1);
                if (!value || !key) {
                    std::free(key);
                    ok = false;
                    break;
                }
                out.set(key, std::move(*value));
                std::free(key);
            }
            std::free(it);
            if (!ok) return std::nullopt;
            return Value(std::move(out));
        }
        default:
            return std::nullopt;
    }
}

plist_t toPlist(const Value& value, int depth, std::string& why) {
    if (depth > kMaxDepth) {
        why = "nested too deeply";
        return nullptr;
    }
    switch (value.kind()) {
        case Value::Kind::Bool:
            return plist_new_bool(*value.boolean() ? 1 : 0);
        case Value::Kind::Integer:
            return plist_new_uint(static_cast<std::uint64_t>(*value.integer()));
        case Value::Kind::Double:
            return plist_new_real(*value.number());
        case Value::Kind::Text: {
            const std::string* text = value.textPtr();
            if (text->find('\0') != std::string::npos) {
                why = "a text holds a zero character";
                return nullptr;
            }
            return plist_new_string(text->c_str());
        }
        case Value::Kind::Data: {
            const Data* data = value.data();
            return plist_new_data(reinterpret_cast<const char*>(data->data()), data->size());
        }
        case Value::Kind::Date: {
            double since = value.date()->timeIntervalSince1970() - kReferenceDateOffset;
            double whole = std::floor(since);
            if (!std::isfinite(since) || whole < std::numeric_limits<std::int32_t>::min() ||
                whole > std::numeric_limits<std::int32_t>::max()) {
                why = "a date is out of range";
                return nullptr;
            }
            auto usec = static_cast<std::int32_t>(std::llround((since - whole) * 1e6));
            auto sec = static_cast<std::int32_t>(whole);
            if (usec >= 1000000) usec -= 1000000, sec += 1;
            return plist_new_date(sec, usec);
        }
        case Value::Kind::Array: {
            plist_t out = plist_new_array();
            for (const auto& item : *value.array()) {
                plist_t child = toPlist(item, depth + 1, why);
                if (!child) {
                    plist_free(out);
                    return nullptr;
                }
                plist_array_append_item(out, child);
            }
            return out;
        }
        case Value::Kind::Dictionary: {
            plist_t out = plist_new_dict();
            for (const auto& [key, item] : *value.dictionary()) {
                if (key.find('\0') != std::string::npos) {
                    why = "a key holds a zero character";
                    plist_free(out);
                    return nullptr;
                }
                plist_t child = toPlist(item, depth + 1, why);
                if (!child) {
                    plist_free(out);
                    return nullptr;
                }
                plist_dict_set_item(out, key.c_str(), child);
            }
            return out;
        }
        default:
            why = "a value of a kind property lists cannot hold";
            return nullptr;
    }
}

}  // namespace

std::optional<Value> PropertyListSerialization::propertyListWithData(const Data& data, Format* format,
                                                                    Error* error) {
    auto failed = [&](const char* why) -> std::optional<Value> {
        if (error) *error = plistError(3840, why);
        return std::nullopt;
    };
    if (data.empty() || data.size() > std::numeric_limits<std::uint32_t>::max()) return failed("not a property list");
    const char* bytes = reinterpret_cast<const char*>(data.data());
    auto length = static_cast<std::uint32_t>(data.size());
    bool binary = data.size() >= 8 && std::string_view(bytes, 8) == "bplist00";
    plist_t root = nullptr;
    if (binary) plist_from_bin(bytes, length, &root);
    else plist_from_xml(bytes, length, &root);
    PlistPtr owner(root);
    if (!root) return failed("not a property list");
    auto value = toValue(root, 0);
    if (!value) return failed("the property list cannot be read");
    if (format) *format = binary ? NSPropertyListBinaryFormat_v1_0 : NSPropertyListXMLFormat_v1_0;
    return value;
}

std::optional<Data> PropertyListSerialization::dataWithPropertyList(const Value& value, Format format,
                                                                   Error* error) {
    std::string why;
    PlistPtr root(toPlist(value, 0, why));
    if (!root) {
        if (error) *error = plistError(3851, "cannot write a property list: " + why);
        return std::nullopt;
    }
    char* out = nullptr;
    std::uint32_t length = 0;
    if (format == NSPropertyListBinaryFormat_v1_0) plist_to_bin(root.get(), &out, &length);
    else plist_to_xml(root.get(), &out, &length);
    if (!out) {
        if (error) *error = plistError(3851, "cannot write a property list");
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out);
    Data data(bytes, bytes + length);
    if (format == NSPropertyListBinaryFormat_v1_0) plist_to_bin_free(out);
    else plist_to_xml_free(out);
    return data;
}

bool PropertyListSerialization::isValidPropertyList(const Value& value) {
    std::string why;
    PlistPtr root(toPlist(value, 0, why));
    return root != nullptr;
}

std::optional<Array> arrayWithContentsOfFile(const std::string& path) {
    auto data = dataWithContentsOfFile(path);
    if (!data) return std::nullopt;
    auto value = PropertyListSerialization::propertyListWithData(*data);
    if (!value || !value->array()) return std::nullopt;
    return *value->array();
}

std::optional<Dictionary> dictionaryWithContentsOfFile(const std::string& path) {
    auto data = dataWithContentsOfFile(path);
    if (!data) return std::nullopt;
    auto value = PropertyListSerialization::propertyListWithData(*data);
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

bool writePropertyListToFile(const Value& value, const std::string& path, PropertyListSerialization::Format format) {
    auto data = PropertyListSerialization::dataWithPropertyList(value, format);
    return data && writeToFile(*data, path);
}

}  // namespace ns
