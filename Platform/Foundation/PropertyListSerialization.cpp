#include "Foundation/PropertyListSerialization.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "Foundation/FileManager.h"
#include "Foundation/TextHelpers.h"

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

// Binary property lists are read by our own code: libplist asserts (aborts) on some damaged files, e.g. a key
// holding a zero byte, and archives read back from disk or the database may be damaged.
class BinaryReader {
public:
    explicit BinaryReader(const Data& data) : d_(data) {}

    std::optional<Value> read() {
        if (d_.size() < 8 + 32) return std::nullopt;
        std::size_t trailer = d_.size() - 32;
        offsetSize_ = d_[trailer + 6];
        refSize_ = d_[trailer + 7];
        std::uint64_t count = be(trailer + 8, 8);
        std::uint64_t top = be(trailer + 16, 8);
        std::uint64_t table = be(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return std::nullopt;
        if (count == 0 || top >= count || table < 8 || table >= trailer) return std::nullopt;
        if (count > (trailer - table) / offsetSize_) return std::nullopt;
        objectCount_ = count;
        tableStart_ = table;
        tableEnd_ = table;  // objects lie before the offset table
        active_.assign(count, false);
        return object(top, 0);
    }

private:
    std::uint64_t be(std::size_t at, std::size_t width) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = (v << 8) | d_[at + i];
        return v;
    }

    bool has(std::size_t at, std::uint64_t n) const { return at <= tableEnd_ && n <= tableEnd_ - at; }

    std::optional<std::size_t> offsetOf(std::uint64_t ref) const {
        if (ref >= objectCount_) return std::nullopt;
        std::uint64_t at = be(tableStart_ + ref * offsetSize_, offsetSize_);
        if (at < 8 || at >= tableEnd_) return std::nullopt;
        return static_cast<std::size_t>(at);
    }

    // The element count of a container or text: the marker's low nibble, or an integer object after it.
    std::optional<std::uint64_t> length(std::size_t& at, std::uint8_t info) const {
        if (info != 0xF) return info;
        if (!has(at, 1)) return std::nullopt;
        std::uint8_t marker = d_[at++];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) return std::nullopt;
        std::size_t width = std::size_t{1} << (marker & 0x0F);
        if (!has(at, width)) return std::nullopt;
        std::uint64_t n = be(at, width);
        at += width;
        return n;
    }

    std::optional<Value> object(std::uint64_t ref, int depth) {
        if (depth > kMaxDepth || ++produced_ > kMaxValues) return std::nullopt;
        auto start = offsetOf(ref);
        if (!start || active_[ref]) return std::nullopt;  // a container that holds itself
        std::size_t at = *start;
        std::uint8_t marker = d_[at++];
        std::uint8_t type = marker >> 4, info = marker & 0x0F;
        switch (type) {
            case 0x0:
                if (info == 0x8) return Value(false);
                if (info == 0x9) return Value(true);
                return std::nullopt;
            case 0x1: {
                if (info > 4) return std::nullopt;
                std::size_t width = std::size_t{1} << info;
                if (!has(at, width)) return std::nullopt;
                if (width == 16) {
                    // 128-bit integers only hold values beyond int64 when the high half is used.
                    if (be(at, 8) != 0) return std::nullopt;
                    return Value(static_cast<std::int64_t>(be(at + 8, 8)));
                }
                return Value(static_cast<std::int64_t>(be(at, width)));
            }
            case 0x2: {
                if (info == 2 && has(at, 4)) {
                    auto bits = static_cast<std::uint32_t>(be(at, 4));
                    float f;
                    std::memcpy(&f, &bits, 4);
                    return Value(static_cast<double>(f));
                }
                if (info == 3 && has(at, 8)) return Value(realAt(at));
                return std::nullopt;
            }
            case 0x3:
                if (info != 3 || !has(at, 8)) return std::nullopt;
                return Value(Date(kReferenceDateOffset + realAt(at)));
            case 0x4: {
                auto n = length(at, info);
                if (!n || !has(at, *n)) return std::nullopt;
                return Value(
                    Data(d_.begin() + static_cast<long>(at), d_.begin() + static_cast<long>(at + *n)));
            }
            case 0x5:
            case 0x6:
            case 0x7: {
                auto text = string(at, type, info);
                if (!text) return std::nullopt;
                return Value(std::move(*text));
            }
            case 0x8: {
                std::size_t width = std::size_t{info} + 1;
                if (width > 8 || !has(at, width)) return std::nullopt;
                return Value(Dictionary{{"CF$UID", static_cast<std::int64_t>(be(at, width))}});
            }
            case 0xA:
            case 0xC: {
                auto n = length(at, info);
                if (!n || *n > (tableEnd_ - at) / refSize_) return std::nullopt;
                active_[ref] = true;
                Array out;
                out.reserve(static_cast<std::size_t>(*n));
                for (std::uint64_t i = 0; i < *n; ++i) {
                    auto item = object(be(at + i * refSize_, refSize_), depth + 1);
                    if (!item) return std::nullopt;
                    out.push_back(std::move(*item));
                }
                active_[ref] = false;
                return Value(std::move(out));
            }
            case 0xD: {
                auto n = length(at, info);
                if (!n || *n > (tableEnd_ - at) / refSize_ / 2) return std::nullopt;
                active_[ref] = true;
                Dictionary out;
                for (std::uint64_t i = 0; i < *n; ++i) {
                    auto keyStart = offsetOf(be(at + i * refSize_, refSize_));
                    if (!keyStart) return std::nullopt;
                    std::size_t keyAt = *keyStart;
                    std::uint8_t keyMarker = d_[keyAt++];
                    if ((keyMarker >> 4) < 0x5 || (keyMarker >> 4) > 0x7) return std::nullopt;
                    auto key = string(keyAt, keyMarker >> 4, keyMarker & 0x0F);
                    auto value = object(be(at + (*n + i) * refSize_, refSize_), depth + 1);
                    if (!key || !value) return std::nullopt;
                    out.set(std::move(*key), std::move(*value));
                }
                active_[ref] = false;
                return Value(std::move(out));
            }
            default:
                return std::nullopt;
        }
    }

    double realAt(std::size_t at) const {
        std::uint64_t bits = be(at, 8);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }

    std::optional<std::string> string(std::size_t at, std::uint8_t type, std::uint8_t info) const {
        auto n = length(at, info);
        if (!n) return std::nullopt;
        std::string out;
        if (type == 0x5 || type == 0x7) {
            if (!has(at, *n)) return std::nullopt;
            if (type == 0x7) {
                std::string raw(d_.begin() + static_cast<long>(at), d_.begin() + static_cast<long>(at + *n));
                if (!isValidUTF8(raw)) return std::nullopt;
                return raw;
            }
            const auto* begin = d_.data() + at;
            const auto* end = begin + *n;
            // Keys and most texts are plain ASCII: take them in one piece; bytes past 0x7F read as Latin-1.
            if (std::all_of(begin, end, [](std::uint8_t b) { return b < 0x80; }))
                return std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(*n));
            out.reserve(static_cast<std::size_t>(*n) * 2);
            for (const auto* p = begin; p != end; ++p) appendUTF8(out, *p);
            return out;
        }
        if (*n > std::numeric_limits<std::uint64_t>::max() / 2 || !has(at, *n * 2)) return std::nullopt;
        for (std::uint64_t i = 0; i < *n; ++i) {
            char32_t unit = static_cast<char32_t>(be(at + i * 2, 2));
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < *n) {
                char32_t low = static_cast<char32_t>(be(at + (i + 1) * 2, 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    appendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
            }
            appendUTF8(out, unit);  // a lone surrogate becomes U+FFFD
        }
        return out;
    }

    // Shared references may make a small file name a huge tree; stop well before memory runs out.
    static constexpr std::uint64_t kMaxValues = 4'000'000;

    const Data& d_;
    std::size_t offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::size_t tableStart_ = 0, tableEnd_ = 0;
    std::uint64_t produced_ = 0;
    std::vector<bool> active_;
};

}  // namespace

std::optional<Value> PropertyListSerialization::propertyListWithData(const Data& data, Format* format,
                                                                     Error* error) {
    auto failed = [&](const char* why) -> std::optional<Value> {
        if (error) *error = plistError(3840, why);
        return std::nullopt;
    };
    if (data.empty() || data.size() > std::numeric_limits<std::uint32_t>::max())
        return failed("not a property list");
    const char* bytes = reinterpret_cast<const char*>(data.data());
    auto length = static_cast<std::uint32_t>(data.size());
    bool binary = data.size() >= 8 && std::string_view(bytes, 8) == "bplist00";
    std::optional<Value> value;
    if (binary) {
        value = BinaryReader(data).read();
    } else {
        plist_t root = nullptr;
        plist_from_xml(bytes, length, &root);
        PlistPtr owner(root);
        if (!root) return failed("not a property list");
        value = toValue(root, 0);
    }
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
    if (format == NSPropertyListBinaryFormat_v1_0)
        plist_to_bin(root.get(), &out, &length);
    else
        plist_to_xml(root.get(), &out, &length);
    if (!out) {
        if (error) *error = plistError(3851, "cannot write a property list");
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out);
    Data data(bytes, bytes + length);
    if (format == NSPropertyListBinaryFormat_v1_0)
        plist_to_bin_free(out);
    else
        plist_to_xml_free(out);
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

bool writePropertyListToFile(const Value& value, const std::string& path,
                             PropertyListSerialization::Format format) {
    auto data = PropertyListSerialization::dataWithPropertyList(value, format);
    return data && writeToFile(*data, path);
}

}  // namespace ns
