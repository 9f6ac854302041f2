/*
 * Reads and writes property lists as Values. Binary data goes through BinaryPropertyList: open()
 * reads the 32-byte trailer, then a Checker walks every object reachable from the top, and build()
 * and the lookups afterwards rely on those checks. DictionaryIndex speeds up repeated key lookups
 * in one dictionary. XML parsing and all writing go through libplist, with toValue and toPlist
 * converting between its nodes and Values under the same depth limit. The file helpers at the end
 * wrap propertyListWithData and dataWithPropertyList with whole-file reads and writes.
 */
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
#include "Foundation/UniqueHandle.h"

namespace ns {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
constexpr double kReferenceDateOffset = 978307200.0;
// Caps nesting in every walk, reading and writing, so a deeply nested list fails rather than
// exhausting the stack through recursion.
constexpr int kMaxPropertyListDepth = 512;

using PlistPtr = UniqueHandle<void, plist_free>;
// Keys, dictionary iterators: libplist hands them out from malloc.
using MallocPtr = UniqueHandle<void, std::free>;

Error plistError(long code, std::string description) {
    return Error::withDescription(NSCocoaErrorDomain, code, std::move(description));
}

// Converts a libplist node tree to a Value, recursing into arrays and dictionaries at depth + 1.
// An unknown node type, a missing child or an unreadable key makes the whole result nullopt rather
// than a partial value.
std::optional<Value> toValue(plist_t node, int depth) {
    if (!node || depth > kMaxPropertyListDepth) return std::nullopt;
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
            // A null string pointer reads as empty text. The length is passed explicitly, so zero
            // bytes inside the text survive.
            return Value(std::string(p ? p : "", p ? length : 0));
        }
        case PLIST_DATE: {
            std::int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // The node counts seconds from 2001; adding the offset gives seconds since 1970. For
            // example, sec 0 and usec 500000 give 978307200.5.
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
            plist_dict_iter rawIterator = nullptr;
            plist_dict_new_iter(node, &rawIterator);
            // The iterator comes from malloc, so MallocPtr frees it on every return, including the
            // failures inside the loop.
            MallocPtr iterator(rawIterator);
            if (!iterator) return std::nullopt;
            while (true) {
                char* rawKey = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iterator.get(), &rawKey, &item);
                // The key is owned before the end test, so it is freed whether the loop ends,
                // fails or goes on.
                MallocPtr key(rawKey);
                if (!item) break;
                auto value = toValue(item, depth + 1);
                if (!value || !key) return std::nullopt;
                // As in build(), a key repeated in the input keeps its first place and its last
                // value.
                out.set(static_cast<const char*>(key.get()), std::move(*value));
            }
            return Value(std::move(out));
        }
        default:
            return std::nullopt;
    }
}

// Builds a libplist tree from a Value, holding each node in a PlistPtr until it is attached to its
// parent. On failure it returns null with why set, and the owners free every node built so far on
// the way out.
PlistPtr toPlist(const Value& value, int depth, std::string& why) {
    if (depth > kMaxPropertyListDepth) {
        why = "nested too deeply";
        return nullptr;
    }
    switch (value.kind()) {
        case Value::Kind::Bool:
            return PlistPtr(plist_new_bool(*value.boolean() ? 1 : 0));
        case Value::Kind::Integer:
            return PlistPtr(plist_new_uint(static_cast<std::uint64_t>(*value.integer())));
        case Value::Kind::Double:
            return PlistPtr(plist_new_real(*value.number()));
        case Value::Kind::Text: {
            const std::string* text = value.textPtr();
            // libplist takes the text as a C string, so a zero character would cut it short; such
            // a text is refused instead.
            if (text->find('\0') != std::string::npos) {
                why = "a text holds a zero character";
                return nullptr;
            }
            return PlistPtr(plist_new_string(text->c_str()));
        }
        case Value::Kind::Data: {
            const Data* data = value.data();
            return PlistPtr(plist_new_data(reinterpret_cast<const char*>(data->data()), data->size()));
        }
        case Value::Kind::Date: {
            // Splits seconds since 2001 into whole seconds and microseconds. For example, -0.25 s
            // gives whole -1 and usec 750000. NaN, infinity, or seconds that do not fit int32 are
            // refused.
            double since = value.date()->timeIntervalSince1970() - kReferenceDateOffset;
            double whole = std::floor(since);
            if (!std::isfinite(since) || whole < std::numeric_limits<std::int32_t>::min() ||
                whole > std::numeric_limits<std::int32_t>::max()) {
                why = "a date is out of range";
                return nullptr;
            }
            auto usec = static_cast<std::int32_t>(std::llround((since - whole) * 1e6));
            auto sec = static_cast<std::int32_t>(whole);
            // Rounding can reach a full second: 0.9999996 s gives usec 1000000, which carries into
            // sec.
            if (usec >= 1000000) usec -= 1000000, sec += 1;
            return PlistPtr(plist_new_date(sec, usec));
        }
        case Value::Kind::Array: {
            PlistPtr out(plist_new_array());
            for (const auto& item : *value.array()) {
                PlistPtr child = toPlist(item, depth + 1, why);
                if (!child) return nullptr;
                plist_array_append_item(out.get(), child.release());  // the array owns it now
            }
            return out;
        }
        case Value::Kind::Dictionary: {
            PlistPtr out(plist_new_dict());
            for (const auto& [key, item] : *value.dictionary()) {
                // Keys are also handed over as C strings, so the same zero-character rule applies
                // to them.
                if (key.find('\0') != std::string::npos) {
                    why = "a key holds a zero character";
                    return nullptr;
                }
                PlistPtr child = toPlist(item, depth + 1, why);
                if (!child) return nullptr;
                plist_dict_set_item(out.get(), key.c_str(), child.release());  // the dictionary owns it now
            }
            return out;
        }
        default:
            why = "a value of a kind property lists cannot hold";
            return nullptr;
    }
}

}  // namespace

// Binary property lists are read by our own code: libplist asserts (aborts) on some damaged files, e.g. a key
// holding a zero byte, and archives read back from disk or the database may be damaged.
namespace detail {

namespace {

// Shared references may make a small file name a huge tree; stop well before memory runs out.
constexpr std::uint64_t kMaxValues = 4'000'000;

// UTF-16 (big-endian) to UTF-8; a lone surrogate becomes U+FFFD. Written straight into the text's buffer:
// this runs for every non-ASCII text of every archive read.
std::string utf8FromUTF16BE(const std::uint8_t* p, std::size_t units) {
    // Each UTF-16 unit yields at most three UTF-8 bytes, and a surrogate pair (two units) yields
    // four, so units * 3 bounds the output. The buffer is trimmed to what was written at the end.
    std::string out(units * 3, '\0');
    char* o = out.data();
    auto put3 = [&o](char32_t c) {
        o[0] = static_cast<char>(0xE0 | (c >> 12));
        o[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o[2] = static_cast<char>(0x80 | (c & 0x3F));
        o += 3;
    };
    for (std::size_t i = 0; i < units; ++i) {
        // Four ASCII units at once: their high bytes and the top bit of their low bytes are zero.
        while (i + 4 <= units) {
            const std::uint8_t* u = p + 2 * i;
            if (u[0] | u[2] | u[4] | u[6] | ((u[1] | u[3] | u[5] | u[7]) & 0x80)) break;
            o[0] = static_cast<char>(u[1]);
            o[1] = static_cast<char>(u[3]);
            o[2] = static_cast<char>(u[5]);
            o[3] = static_cast<char>(u[7]);
            o += 4;
            i += 4;
        }
        // The fast loop may consume the last units, so this stops before reading past the end.
        if (i >= units) break;
        char32_t unit = static_cast<char32_t>(p[2 * i] << 8 | p[2 * i + 1]);
        if (unit < 0x80) {
            *o++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            // Two-byte form for U+0080 to U+07FF; for example, U+00E9 gives 0xC3 0xA9.
            o[0] = static_cast<char>(0xC0 | (unit >> 6));
            o[1] = static_cast<char>(0x80 | (unit & 0x3F));
            o += 2;
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            put3(unit);
        } else {
            // A high surrogate needs a low one after it. At the end of the text, low reads as 0
            // and fails the range test.
            char32_t low = i + 1 < units ? static_cast<char32_t>(p[2 * i + 2] << 8 | p[2 * i + 3]) : 0;
            if (unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                // Combines the pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
                // written in four bytes. The ++i below skips the low unit.
                char32_t c = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                o[0] = static_cast<char>(0xF0 | (c >> 18));
                o[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                o[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                o[3] = static_cast<char>(0x80 | (c & 0x3F));
                o += 4;
                ++i;
            } else {
                put3(0xFFFD);
            }
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

// ORs all bytes together, eight at a time, then tests the top bit of every byte lane at once.
// memcpy reads the words whatever their alignment. An empty range counts as ASCII.
bool isASCII(const std::uint8_t* p, std::size_t n) {
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    for (; i < n; ++i) any |= p[i];
    return (any & 0x8080808080808080ull) == 0;
}

}  // namespace

// The walk open() makes: the same checks as reading the whole list into values, without making any.
struct BinaryPropertyList::Checker {
    const BinaryPropertyList& list;
    // Containers on the path being walked: one met again holds itself. Bits of the small lists most archives
    // are live on the stack.
    std::uint64_t few[4] = {};
    std::vector<std::uint64_t> many;
    // Points at either few or many. Four words give 256 bits, exactly one per object for lists of
    // up to 256 objects, which is the limit the constructor tests.
    std::uint64_t* active = few;
    // Counts every value checked, counting a shared value again each time it is reached, against
    // kMaxValues.
    std::uint64_t produced = 0;

    explicit Checker(const BinaryPropertyList& checked) : list(checked) {
        if (list.objectCount_ > 256) {
            // Uses (count + 63) / 64 words, so 300 objects need 5.
            many.assign(static_cast<std::size_t>((list.objectCount_ + 63) / 64), 0);
            active = many.data();
        }
    }
    // One bit per reference: ref 70 is bit 6 of word 1.
    bool isActive(Ref ref) const { return active[ref / 64] >> (ref % 64) & 1; }
    void setActive(Ref ref, bool on) {
        if (on)
            active[ref / 64] |= std::uint64_t{1} << (ref % 64);
        else
            active[ref / 64] &= ~(std::uint64_t{1} << (ref % 64));
    }

    // A value where its container lists it. Values that hold no others (most of an archive's) are checked
    // here, without a call of their own; only containers recurse.
    [[gnu::always_inline]] bool check(Ref ref, int depth) {
        // Both limits are tested before any byte is read. Because produced grows on every visit, a
        // value shared by many containers counts many times, which bounds the tree build() will
        // later make.
        if (depth > kMaxPropertyListDepth || ++produced > kMaxValues) return false;
        auto start = list.offsetOf(ref);
        if (!start) return false;
        std::size_t at = *start;
        std::uint8_t marker = list.d_[at++];
        std::uint8_t type = marker >> 4, info = marker & 0x0F;
        // The three container markers, which kind() reads as arrays (0xA, 0xC) and dictionaries
        // (0xD), recurse through checkContainer. Every other type is checked inline below.
        if (type == 0xA || type == 0xC || type == 0xD) return checkContainer(ref, at, type, info, depth);
        switch (type) {
            case 0x0:
                // Only the two markers that build() reads as false (info 8) and true (info 9)
                // pass.
                return info == 0x8 || info == 0x9;
            case 0x1: {
                if (info > 4) return false;
                // info is the power of two of the width, so 0 to 4 give 1, 2, 4, 8 or 16 bytes.
                std::size_t width = std::size_t{1} << info;
                if (!list.has(at, width)) return false;
                // 128-bit integers only hold values beyond int64 when the high half is used.
                return width != 16 || list.be(at, 8) == 0;
            }
            case 0x2:
                // Reals are 4 or 8 bytes (info 2 or 3), matching how number() reads them.
                return (info == 2 && list.has(at, 4)) || (info == 3 && list.has(at, 8));
            case 0x3:
                return info == 3 && list.has(at, 8);
            case 0x4: {
                std::uint64_t n = 0;
                // Data needs its length and then that many bytes present.
                return list.length(at, info, n) && list.has(at, n);
            }
            case 0x5:
                // A short ASCII (or Latin-1) text: any bytes will do.
                if (info != 0xF) return list.has(at, info);
                return list.checkText(at, type, info);
            case 0x6:
            case 0x7:
                // UTF-16 and UTF-8 texts go through checkText. This is where UTF-8 validity is
                // enforced, which text() later relies on.
                return list.checkText(at, type, info);
            case 0x8:
                // UIDs of 1 to 8 bytes are accepted, the widths build() reads into a 64-bit value.
                return std::size_t{info} + 1 <= 8 && list.has(at, std::size_t{info} + 1);
            default:
                return false;
        }
    }

    // Marks the container active while its children are checked, so a container that reaches
    // itself through its own children is refused. It is unmarked afterwards, so a container shared
    // by two parents on separate paths still passes.
    bool checkContainer(Ref ref, std::size_t at, std::uint8_t type, std::uint8_t info, int depth) {
        if (isActive(ref)) return false;
        std::uint64_t n = 0;
        if (type != 0xD) {
            // The count must fit in the bytes between the references and the offset table at
            // refSize_ bytes each, so a huge count is refused before the loop starts.
            if (!list.length(at, info, n) || n > (list.tableEnd_ - at) / list.refSize_) return false;
            setActive(ref, true);
            for (std::uint64_t i = 0; i < n; ++i)
                if (!check(list.be(at + i * list.refSize_, list.refSize_), depth + 1)) return false;
            setActive(ref, false);
            return true;
        }
        // A dictionary holds n key references and then n value references, hence the halved bound.
        if (!list.length(at, info, n) || n > (list.tableEnd_ - at) / list.refSize_ / 2) return false;
        setActive(ref, true);
        for (std::uint64_t i = 0; i < n; ++i) {
            auto keyStart = list.offsetOf(list.be(at + i * list.refSize_, list.refSize_));
            if (!keyStart) return false;
            std::size_t keyAt = *keyStart;
            std::uint8_t keyMarker = list.d_[keyAt++];
            const std::uint8_t keyType = keyMarker >> 4, keyInfo = keyMarker & 0x0F;
            // Keys must be texts (markers 0x5 to 0x7). They are checked here directly, so they are
            // neither counted in produced nor tested for cycles.
            if (keyType < 0x5 || keyType > 0x7) return false;
            // Mirrors check(): a short 0x5 key needs only its bytes present, and every other text
            // goes through checkText.
            if (keyType == 0x5 && keyInfo != 0xF ? !list.has(keyAt, keyInfo)
                                                 : !list.checkText(keyAt, keyType, keyInfo))
                return false;
            // Value i sits n references after key i.
            if (!check(list.be(at + (n + i) * list.refSize_, list.refSize_), depth + 1)) return false;
        }
        setActive(ref, false);
        return true;
    }
};

// Refuses data too short for an 8-byte header plus the 32-byte trailer. Trailer bytes 6 and 7 give
// the widths of offsets and references. Three 8-byte fields then give the object count, the top
// reference and the start of the offset table.
std::optional<BinaryPropertyList> BinaryPropertyList::open(std::span<const std::uint8_t> data) {
    if (data.size() < 8 + 32) return std::nullopt;
    BinaryPropertyList list(data.data());
    std::size_t trailer = data.size() - 32;
    list.offsetSize_ = data[trailer + 6];
    list.refSize_ = data[trailer + 7];
    std::uint64_t count = list.be(trailer + 8, 8);
    std::uint64_t top = list.be(trailer + 16, 8);
    std::uint64_t table = list.be(trailer + 24, 8);
    if (list.offsetSize_ < 1 || list.offsetSize_ > 8 || list.refSize_ < 1 || list.refSize_ > 8)
        return std::nullopt;
    // The top must name one of the objects, and the table must start after the header and before
    // the trailer.
    if (count == 0 || top >= count || table < 8 || table >= trailer) return std::nullopt;
    // The table must have room for count offsets; for example, 10 objects with 2-byte offsets need
    // 20 bytes before the trailer.
    if (count > (trailer - table) / list.offsetSize_) return std::nullopt;
    list.objectCount_ = count;
    list.tableStart_ = table;
    list.tableEnd_ = table;  // objects lie before the offset table
    list.top_ = top;
    Checker checker(list);
    // A list is returned only when every object reachable from the top passes the Checker. Objects
    // no reference reaches are never examined.
    if (!checker.check(top, 0)) return std::nullopt;
    return list;
}

// Gives a container's count, and in at the position from which element(), find() and the others
// read its references. Any non-container gives false.
bool BinaryPropertyList::container(Ref ref, std::size_t& at, std::uint64_t& n) const {
    auto start = offsetOf(ref);
    if (!start) return false;
    at = *start;
    std::uint8_t type = d_[at] >> 4;
    if (type != 0xA && type != 0xC && type != 0xD) return false;
    std::uint8_t info = d_[at++] & 0x0F;
    return length(at, info, n);
}

bool BinaryPropertyList::checkText(std::size_t at, std::uint8_t type, std::uint8_t info) const {
    std::uint64_t n = 0;
    if (!length(at, info, n)) return false;
    // A UTF-16 text of n units takes 2n bytes; the first test keeps 2n from overflowing.
    if (type == 0x6) return n <= std::numeric_limits<std::uint64_t>::max() / 2 && has(at, n * 2);
    if (!has(at, n)) return false;
    // Only UTF-8 texts are validated. ASCII-marked bytes are accepted as they are, and text()
    // reads any byte past 0x7F as Latin-1.
    return type != 0x7 ||
           isValidUTF8(std::string_view(reinterpret_cast<const char*>(d_ + at), static_cast<std::size_t>(n)));
}

// Only reads objects open() checked, so a UTF-8 text is known to be valid here.
std::optional<std::string> BinaryPropertyList::text(std::size_t at, std::uint8_t type,
                                                    std::uint8_t info) const {
    std::uint64_t n = 0;
    if (!length(at, info, n)) return std::nullopt;
    const std::uint8_t* begin = d_ + at;
    const auto count = static_cast<std::size_t>(n);
    if (type == 0x6) {
        if (n > std::numeric_limits<std::uint64_t>::max() / 2 || !has(at, n * 2)) return std::nullopt;
        return utf8FromUTF16BE(begin, count);
    }
    if (!has(at, n)) return std::nullopt;
    // UTF-8, or ASCII taken in one piece, where bytes past 0x7F read as Latin-1.
    if (type == 0x7 || isASCII(begin, count)) return std::string(reinterpret_cast<const char*>(begin), count);
    std::string out;
    // Each Latin-1 byte becomes at most two UTF-8 bytes, so count * 2 is reserved.
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) appendUTF8(out, begin[i]);
    return out;
}

double BinaryPropertyList::realAt(std::size_t at) const {
    std::uint64_t bits = be(at, 8);
    double v;
    // The 64-bit pattern is copied into a double unchanged.
    std::memcpy(&v, &bits, 8);
    return v;
}

BinaryPropertyList::Kind BinaryPropertyList::kind(Ref ref) const {
    auto start = offsetOf(ref);
    if (!start) return Kind::UID;  // never: open() checked every reachable reference
    switch (d_[*start] >> 4) {
        case 0x0:
            return Kind::Bool;
        case 0x1:
            return Kind::Integer;
        case 0x2:
            return Kind::Real;
        case 0x3:
            return Kind::Date;
        case 0x4:
            return Kind::Data;
        case 0x5:
        case 0x6:
        case 0x7:
            return Kind::Text;
        case 0xA:
        case 0xC:
            return Kind::Array;
        case 0xD:
            return Kind::Dictionary;
        default:
            return Kind::UID;
    }
}

Value BinaryPropertyList::value(Ref ref) const {
    return build(ref, 0);
}

// Reads what open() checked; a failed check here cannot happen and gives a missing value, never a crash.
Value BinaryPropertyList::build(Ref ref, int depth) const {
    // A second guard with the same limit the Checker used.
    if (depth > kMaxPropertyListDepth) return Value();
    auto start = offsetOf(ref);
    if (!start) return Value();
    std::size_t at = *start;
    std::uint8_t marker = d_[at++];
    std::uint8_t type = marker >> 4, info = marker & 0x0F;
    switch (type) {
        case 0x0:
            return Value(info == 0x9);
        case 0x1:
        case 0x2:
            // Numbers are read through integer() and number(), which find the object again by ref;
            // either gives 0 if it fails.
            return type == 0x1 ? Value(integer(ref).value_or(0)) : Value(number(ref).value_or(0));
        case 0x3:
            // A date is stored as a real counting seconds since 2001; the offset turns it into
            // seconds since 1970.
            return Value(Date(kReferenceDateOffset + realAt(at)));
        case 0x4: {
            std::uint64_t n = 0;
            if (!length(at, info, n) || !has(at, n)) return Value();
            return Value(Data(d_ + at, d_ + at + n));
        }
        case 0x5:
        case 0x6:
        case 0x7: {
            auto text = this->text(at, type, info);
            return text ? Value(std::move(*text)) : Value();
        }
        case 0x8:
            // A UID reads as a one-entry dictionary under "CF$UID", as toValue gives it for XML,
            // so both formats yield the same Value.
            return Value(Dictionary{{"CF$UID", static_cast<std::int64_t>(be(at, std::size_t{info} + 1))}});
        case 0xA:
        case 0xC: {
            std::uint64_t n = 0;
            // The same bound on the reference count that the Checker applied.
            if (!length(at, info, n) || n > (tableEnd_ - at) / refSize_) return Value();
            Array out;
            out.reserve(static_cast<std::size_t>(n));
            for (std::uint64_t i = 0; i < n; ++i)
                out.push_back(build(be(at + i * refSize_, refSize_), depth + 1));
            return Value(std::move(out));
        }
        case 0xD: {
            std::uint64_t n = 0;
            if (!length(at, info, n) || n > (tableEnd_ - at) / refSize_ / 2) return Value();
            Dictionary out;
            out.reserve(static_cast<std::size_t>(n));
            for (std::uint64_t i = 0; i < n; ++i) {
                auto keyStart = offsetOf(be(at + i * refSize_, refSize_));
                if (!keyStart) return Value();
                std::uint8_t keyMarker = d_[*keyStart];
                auto key = text(*keyStart + 1, keyMarker >> 4, keyMarker & 0x0F);
                if (!key) return Value();
                // Set, not appended: a key the file repeats keeps its first place and its last value.
                out.set(std::move(*key), build(be(at + (n + i) * refSize_, refSize_), depth + 1));
            }
            return Value(std::move(out));
        }
        default:
            return Value();
    }
}

std::optional<std::int64_t> BinaryPropertyList::integer(Ref ref) const {
    auto start = offsetOf(ref);
    if (!start) return std::nullopt;
    std::size_t at = *start;
    std::uint8_t marker = d_[at++];
    std::uint8_t type = marker >> 4, info = marker & 0x0F;
    if (type == 0x0) return info == 0x9 ? 1 : 0;
    if (type != 0x1) return std::nullopt;
    std::size_t width = std::size_t{1} << info;
    // A 16-byte integer gives its low 8 bytes, which the Checker lets through only when the high
    // half is zero.
    if (width == 16) return static_cast<std::int64_t>(be(at + 8, 8));
    return static_cast<std::int64_t>(be(at, width));
}

std::optional<double> BinaryPropertyList::number(Ref ref) const {
    auto start = offsetOf(ref);
    if (!start) return std::nullopt;
    std::size_t at = *start;
    std::uint8_t marker = d_[at++];
    // Anything that is not a real falls back to integer(), so integers and booleans also read as
    // numbers.
    if (marker >> 4 != 0x2) {
        auto i = integer(ref);
        return i ? std::optional<double>(static_cast<double>(*i)) : std::nullopt;
    }
    if ((marker & 0x0F) == 3) return realAt(at);
    // A 4-byte real holds a float's bits, which are widened to double.
    auto bits = static_cast<std::uint32_t>(be(at, 4));
    float f;
    std::memcpy(&f, &bits, 4);
    return static_cast<double>(f);
}

std::optional<std::string> BinaryPropertyList::text(Ref ref) const {
    auto start = offsetOf(ref);
    if (!start) return std::nullopt;
    const std::uint8_t marker = d_[*start];
    const std::uint8_t type = marker >> 4;
    if (type < 0x5 || type > 0x7) return std::nullopt;
    return text(*start + 1, type, marker & 0x0F);
}

bool BinaryPropertyList::textEquals(Ref ref, std::string_view wanted) const {
    auto start = offsetOf(ref);
    if (!start) return false;
    std::size_t at = *start;
    std::uint8_t marker = d_[at++];
    std::uint8_t type = marker >> 4, info = marker & 0x0F;
    if (type < 0x5 || type > 0x7) return false;
    // Works on a copy, body, so that at still points just past the marker for the text() call
    // below.
    std::size_t body = at;
    std::uint64_t n = 0;
    if (!length(body, info, n)) return false;
    // Texts kept as their bytes (UTF-8, or ASCII) compare in place; the others as they read. A Latin-1 byte
    // past 0x7F grows to two, so a text of n such bytes is longer than n.
    if (type != 0x6 && has(body, n)) {
        const std::uint8_t* bytes = d_ + body;
        // Each stored byte gives at least one byte of read text, so more stored bytes than wanted
        // can never match.
        if (n > wanted.size()) return false;
        if (n == wanted.size()) {
            if (std::memcmp(bytes, wanted.data(), wanted.size()) != 0) return false;
            // Equal bytes of equal length match only when they read as themselves: UTF-8, or ASCII
            // with no byte past 0x7F.
            return type == 0x7 || isASCII(bytes, static_cast<std::size_t>(n));
        }
        // A shorter stored text can match only if Latin-1 bytes widen it. UTF-8 and pure ASCII
        // read at their own length, so they fail here. For example, a one-byte 0xE9 against the
        // two-byte UTF-8 "é" goes on to the full decode.
        if (type == 0x7 || isASCII(bytes, static_cast<std::size_t>(n))) return false;
    }
    // UTF-16 texts and Latin-1 texts with high bytes are decoded in full and then compared.
    auto text = this->text(at, type, info);
    return text && *text == wanted;
}

std::size_t BinaryPropertyList::count(Ref container) const {
    std::size_t at = 0;
    std::uint64_t n = 0;
    return this->container(container, at, n) ? static_cast<std::size_t>(n) : 0;
}

BinaryPropertyList::Ref BinaryPropertyList::element(Ref array, std::size_t index) const {
    std::size_t at = 0;
    std::uint64_t n = 0;
    if (!container(array, at, n) || index >= n) return objectCount_;  // no object: every read of it fails
    return be(at + index * refSize_, refSize_);
}

std::optional<BinaryPropertyList::Ref> BinaryPropertyList::find(Ref dictionary, std::string_view key) const {
    std::size_t at = 0;
    std::uint64_t n = 0;
    // kind() is tested first because container() also accepts arrays, whose references would
    // otherwise be read as keys.
    if (kind(dictionary) != Kind::Dictionary || !container(dictionary, at, n)) return std::nullopt;
    // From the end: with a repeated key the last entry is the one that counts.
    for (std::uint64_t i = n; i-- > 0;) {
        // Keys are compared through textEquals, so a key is decoded only when its encoding needs
        // it.
        if (textEquals(be(at + i * refSize_, refSize_), key)) return be(at + (n + i) * refSize_, refSize_);
    }
    return std::nullopt;
}

// Gives a view into the list's data for a UTF-8 text or a pure-ASCII text, the forms whose bytes
// are the text itself. UTF-16, Latin-1 with high bytes and non-texts give none.
std::optional<std::string_view> BinaryPropertyList::rawText(Ref ref) const {
    auto start = offsetOf(ref);
    if (!start) return std::nullopt;
    std::size_t at = *start;
    std::uint8_t marker = d_[at++];
    std::uint8_t type = marker >> 4;
    std::uint64_t n = 0;
    if ((type != 0x5 && type != 0x7) || !length(at, marker & 0x0F, n) || !has(at, n)) return std::nullopt;
    if (type == 0x5 && !isASCII(d_ + at, static_cast<std::size_t>(n))) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(d_ + at), static_cast<std::size_t>(n));
}

bool BinaryPropertyList::sameText(Ref a, Ref b) const {
    // When either text has raw bytes, the other is compared against them in place. Only when both
    // need decoding is a decoded in full.
    if (auto raw = rawText(a)) return textEquals(b, *raw);
    if (auto raw = rawText(b)) return textEquals(a, *raw);
    Value text = value(a);
    return text.textPtr() && textEquals(b, *text.textPtr());
}

// Counts keys that differ as text, stopping once limit have been found. Each key is compared with
// every key kept so far, so the work is up to n × limit comparisons.
std::size_t BinaryPropertyList::distinctKeyCount(Ref dictionary, std::size_t limit) const {
    std::size_t at = 0;
    std::uint64_t n = 0;
    if (kind(dictionary) != Kind::Dictionary || !container(dictionary, at, n)) return 0;
    std::vector<Ref> seen;
    for (std::uint64_t i = 0; i < n && seen.size() < limit; ++i) {
        Ref key = be(at + i * refSize_, refSize_);
        if (std::none_of(seen.begin(), seen.end(), [&](Ref other) { return sameText(key, other); }))
            seen.push_back(key);
    }
    return seen.size();
}

// Indexes a dictionary of at most kCapacity keys, all stored as bytes (UTF-8 or the ASCII marker)
// and all distinct byte for byte. Any other dictionary stays unindexed, and find() falls back to
// the list's search.
DictionaryIndex::DictionaryIndex(const BinaryPropertyList& list, BinaryPropertyList::Ref dictionary)
    : list_(list), dictionary_(dictionary) {
    std::size_t at = 0;
    std::uint64_t count = 0;
    if (list.kind(dictionary) != BinaryPropertyList::Kind::Dictionary ||
        !list.container(dictionary, at, count) || count > kCapacity)
        return;
    const std::size_t width = list.refSize_;
    // Keys told apart by a bit of their length and last byte: only keys that share a bit are compared.
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A key kept as bytes (UTF-8, or ASCII and Latin-1): lookups of ASCII keys compare those in place,
        // since only an ASCII key can equal one. Keys of other encodings leave the dictionary to find().
        auto start = list.offsetOf(list.be(at + i * width, width));
        if (!start) return;
        std::size_t keyAt = *start;
        std::uint8_t marker = list.d_[keyAt++];
        std::uint64_t length = 0;
        if (((marker >> 4) != 0x5 && (marker >> 4) != 0x7) || !list.length(keyAt, marker & 0x0F, length) ||
            !list.has(keyAt, length))
            return;
        const char* key = reinterpret_cast<const char*>(list.d_ + keyAt);
        const unsigned char last = length ? static_cast<unsigned char>(key[length - 1]) : 0;
        // A cheap 64-bit filter whose bit is (length × 7 + last byte) & 63. For example, "id"
        // (length 2, last byte 100) takes bit (14 + 100) & 63 = 50. Only a key whose bit is
        // already set is compared with the earlier keys.
        const std::uint64_t bit = std::uint64_t{1} << ((length * 7 + last) & 63);
        if (seen & bit) {
            for (std::size_t j = 0; j < i; ++j)
                if (entries_[j].length == length && std::memcmp(entries_[j].key, key, length) == 0) return;
        }
        seen |= bit;
        // Keeps a pointer into the list's data, the key's length and the value's reference.
        entries_[i] = {key, static_cast<std::size_t>(length), list.be(at + (count + i) * width, width)};
    }
    // count_ and indexed_ are set only after every key has passed, so an early return leaves the
    // index unused.
    count_ = static_cast<std::size_t>(count);
    indexed_ = true;
}

std::optional<BinaryPropertyList::Ref> DictionaryIndex::find(std::string_view key) const {
    if (!indexed_ || !isASCII(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()))
        return list_.find(dictionary_, key);
    for (std::size_t k = 0; k < count_; ++k) {
        // The search starts where the last hit left off and wraps around, so keys looked up in the
        // dictionary's own order are found at the first comparison. With 5 entries and next_ 3, it
        // tries 3, 4, 0, 1, 2.
        std::size_t i = next_ + k < count_ ? next_ + k : next_ + k - count_;
        const Entry& entry = entries_[i];
        if (entry.length == key.size() && std::memcmp(entry.key, key.data(), key.size()) == 0) {
            next_ = i + 1 < count_ ? i + 1 : 0;
            return entry.value;
        }
    }
    return std::nullopt;
}

std::size_t DictionaryIndex::distinctKeyCount(std::size_t limit) const {
    if (!indexed_) return list_.distinctKeyCount(dictionary_, limit);
    // Indexed keys are already known to be distinct, so the answer is their number capped at
    // limit.
    return count_ < limit ? count_ : limit;
}

}  // namespace detail

std::optional<Value> PropertyListSerialization::propertyListWithData(const Data& data, Format* format,
                                                                     Error* error) {
    // Every read failure reports code 3840 with its reason, when the caller asks for an error.
    auto failed = [&](const char* why) -> std::optional<Value> {
        if (error) *error = plistError(3840, why);
        return std::nullopt;
    };
    // Refuses empty data and data longer than a uint32 length can describe, since libplist is
    // handed a 32-bit length.
    if (data.empty() || data.size() > std::numeric_limits<std::uint32_t>::max())
        return failed("not a property list");
    const char* bytes = reinterpret_cast<const char*>(data.data());
    auto length = static_cast<std::uint32_t>(data.size());
    // The 8-byte "bplist00" header selects the binary reader; anything else is handed to
    // libplist's XML parser.
    bool binary = data.size() >= 8 && std::string_view(bytes, 8) == "bplist00";
    std::optional<Value> value;
    if (binary) {
        // A list that open() refuses leaves value empty, which is reported as a read failure
        // below.
        if (auto list = detail::BinaryPropertyList::open(data)) value = list->value(list->top());
    } else {
        plist_t root = nullptr;
        plist_from_xml(bytes, length, &root);
        // Owns the parsed tree so that it is freed on every path.
        PlistPtr owner(root);
        if (!root) return failed("not a property list");
        value = toValue(root, 0);
    }
    if (!value) return failed("the property list cannot be read");
    // format is set only on success.
    if (format) *format = binary ? NSPropertyListBinaryFormat_v1_0 : NSPropertyListXMLFormat_v1_0;
    return value;
}

std::optional<Data> PropertyListSerialization::dataWithPropertyList(const Value& value, Format format,
                                                                    Error* error) {
    std::string why;
    // The whole tree is built first, so a value that cannot be written fails before any output is
    // made.
    PlistPtr root = toPlist(value, 0, why);
    if (!root) {
        if (error) *error = plistError(3851, "cannot write a property list: " + why);
        return std::nullopt;
    }
    // Calls the given libplist writer and takes its buffer into the matching free handle before
    // the check, so the buffer is freed either way. A null buffer counts as a failed write.
    auto written = [&](auto write, auto out) -> std::optional<Data> {
        char* raw = nullptr;
        std::uint32_t length = 0;
        write(root.get(), &raw, &length);
        out.reset(raw);
        if (!out) return std::nullopt;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(out.get());
        return Data(bytes, bytes + length);
    };
    // Any format other than binary is written as XML.
    auto data = format == NSPropertyListBinaryFormat_v1_0
                    ? written(plist_to_bin, UniqueHandle<char, plist_to_bin_free>())
                    : written(plist_to_xml, UniqueHandle<char, plist_to_xml_free>());
    if (!data && error) *error = plistError(3851, "cannot write a property list");
    return data;
}

bool PropertyListSerialization::isValidPropertyList(const Value& value) {
    std::string why;
    // Builds and frees a full libplist tree, so this costs as much as a write but gives no reason
    // on failure.
    PlistPtr root = toPlist(value, 0, why);
    return root != nullptr;
}

std::optional<Array> arrayWithContentsOfFile(const std::string& path) {
    auto data = dataWithContentsOfFile(path);
    if (!data) return std::nullopt;
    auto value = PropertyListSerialization::propertyListWithData(*data);
    // A file that reads as a property list of another kind, such as a dictionary, gives none.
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
    // The file is written only when the value could be encoded.
    return data && writeToFile(*data, path);
}

}  // namespace ns
