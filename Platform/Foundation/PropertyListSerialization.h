#pragma once
// Property lists (libplist), any thread: XML or binary in, XML or binary out. A property list holds arrays,
// dictionaries, texts, integers, reals, bools, dates and data; anything else (null, missing, objects,
// geometry) cannot be written.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

namespace detail {

// A binary property list read where it lies, for readers that want a few values out of it without building
// the whole tree (keyed archives). open() checks everything reachable from the top first (bounds, markers,
// texts, nesting, containers holding themselves, the number of values with shared ones counted each time they
// are reached), so a list propertyListWithData refuses is refused here too, and every object it leads to can
// then be read. `data` must outlive the reader.
class BinaryPropertyList {
public:
    using Ref = std::uint64_t;  // an object's number in the offset table
    enum class Kind { Bool, Integer, Real, Date, Data, Text, UID, Array, Dictionary };

    static std::optional<BinaryPropertyList> open(std::span<const std::uint8_t> bytes);
    static std::optional<BinaryPropertyList> open(const Data& data) {
        return open(std::span<const std::uint8_t>(data));
    }

    Ref top() const { return top_; }
    Kind kind(Ref ref) const;
    // The object as propertyListWithData gives it, containers with all they hold.
    Value value(Ref ref) const;
    // Value::number() and Value::integer() of value(ref), without making it.
    std::optional<double> number(Ref ref) const;
    std::optional<std::int64_t> integer(Ref ref) const;
    // value(ref).text(), made straight from the bytes: none for another kind.
    std::optional<std::string> text(Ref ref) const;
    // Whether value(ref) is the text `text`.
    bool textEquals(Ref ref, std::string_view text) const;

    // Entries of an array or dictionary as the file lists them (a dictionary's keys may repeat).
    std::size_t count(Ref container) const;
    Ref element(Ref array, std::size_t index) const;
    // The value under `key`; with repeated keys the last one, as value() keeps it.
    std::optional<Ref> find(Ref dictionary, std::string_view key) const;
    // How many different keys a dictionary has, counted up to `limit` (small: keys compare pairwise).
    std::size_t distinctKeyCount(Ref dictionary, std::size_t limit) const;
    // A text's bytes when they are already its UTF-8 (UTF-8, or plain ASCII).
    std::optional<std::string_view> rawText(Ref ref) const;

private:
    explicit BinaryPropertyList(const std::uint8_t* bytes) : d_(bytes) {}
    struct Checker;
    friend class DictionaryIndex;

    // Big-endian unsigned of 1 to 8 bytes. These four are inline: every object read goes through them.
    std::uint64_t be(std::size_t at, std::size_t width) const {
        const std::uint8_t* p = d_ + at;
        if (width == 1) return p[0];
        if (width == 2) return std::uint64_t{p[0]} << 8 | p[1];
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = (v << 8) | p[i];
        return v;
    }
    bool has(std::size_t at, std::uint64_t n) const { return at <= tableEnd_ && n <= tableEnd_ - at; }
    // Where an object starts: none for a reference past the table or an offset outside the objects.
    std::optional<std::size_t> offsetOf(Ref ref) const {
        if (ref >= objectCount_) return std::nullopt;
        std::uint64_t at = be(tableStart_ + ref * offsetSize_, offsetSize_);
        if (at < 8 || at >= tableEnd_) return std::nullopt;
        return static_cast<std::size_t>(at);
    }
    // The element count of a container or text: the marker's low nibble, or an integer object after it.
    bool length(std::size_t& at, std::uint8_t info, std::uint64_t& n) const {
        if (info != 0xF) {
            n = info;
            return true;
        }
        if (!has(at, 1)) return false;
        std::uint8_t marker = d_[at++];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) return false;
        std::size_t width = std::size_t{1} << (marker & 0x0F);
        if (!has(at, width)) return false;
        n = be(at, width);
        at += width;
        return true;
    }
    // Where a container's references start and how many entries it has.
    bool container(Ref ref, std::size_t& at, std::uint64_t& n) const;
    bool checkText(std::size_t at, std::uint8_t type, std::uint8_t info) const;
    std::optional<std::string> text(std::size_t at, std::uint8_t type, std::uint8_t info) const;
    bool sameText(Ref a, Ref b) const;
    double realAt(std::size_t at) const;
    Value build(Ref ref, int depth) const;

    const std::uint8_t* d_;
    std::size_t offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::size_t tableStart_ = 0, tableEnd_ = 0;
    Ref top_ = 0;
};

// The keys of one dictionary of a BinaryPropertyList laid out for repeated lookups, as an archived object's
// class makes them: keys stored as bytes (UTF-8, ASCII or Latin-1) are compared in place with ASCII keys,
// which only an ASCII text can equal, starting after the key found last (classes read their keys in the order
// they wrote them). Other lookups, and dictionaries whose keys repeat or are stored as UTF-16, go to find().
class DictionaryIndex {
public:
    DictionaryIndex(const BinaryPropertyList& list, BinaryPropertyList::Ref dictionary);
    std::optional<BinaryPropertyList::Ref> find(std::string_view key) const;
    // As BinaryPropertyList::distinctKeyCount, but keys are told apart by their bytes: two non-ASCII keys
    // stored in different encodings that read the same count as two.
    std::size_t distinctKeyCount(std::size_t limit) const;

private:
    struct Entry {
        const char* key;
        std::size_t length;
        BinaryPropertyList::Ref value;
    };
    static constexpr std::size_t kCapacity = 24;  // an archived object's keys fit; more go the slow way

    const BinaryPropertyList& list_;
    BinaryPropertyList::Ref dictionary_;
    Entry entries_[kCapacity];
    std::size_t count_ = 0;
    bool indexed_ = false;
    mutable std::size_t next_ = 0;
};

}  // namespace detail

// NSArray/NSDictionary arrayWithContentsOfFile: and friends: a property-list file whose root is of the wrong
// kind gives none.
std::optional<Array> arrayWithContentsOfFile(const std::string& path);
std::optional<Dictionary> dictionaryWithContentsOfFile(const std::string& path);
// writeToFile:atomically: of an array or dictionary as an XML property list.
bool writePropertyListToFile(
    const Value& value, const std::string& path,
    PropertyListSerialization::Format format = PropertyListSerialization::NSPropertyListXMLFormat_v1_0);

}  // namespace ns
