/*
 * Tests the keyed archiver, the keyed unarchiver and property-list serialization by round-tripping
 * values and a small archivable class, then feeding them damaged or foreign bytes. ArchiveTestItem
 * writes each field under its own key in encodeWithCoder and reads them back in initWithCoder. The
 * fixture registers it and RefusingItem by name before each test, since the unarchiver can only
 * rebuild registered classes. dump renders decoded values, items by their fields, so two decodings
 * can be compared as strings. BinaryList builds binary property lists byte by byte to reach
 * layouts the writer never produces, such as UTF-16 keys, repeated keys, cycles and deep or
 * exploding nesting.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>

#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/PropertyListSerialization.h"
#include "support/TempDir.h"

namespace {

using ns::Array;
using ns::Data;
using ns::Dictionary;
using ns::Value;
using PLS = ns::PropertyListSerialization;

// A small archivable class with a field of every kind and a nested child.
class ArchiveTestItem : public ns::Object {
public:
    // Optional so that a missing or non-text "title" decodes as no title rather than an empty
    // string; encodeWithCoder writes the key only when it holds a value.
    std::optional<std::string> title;
    bool flag = false;
    std::int32_t small = 0;
    long count = 0;
    std::int64_t big = 0;
    double ratio = 0;
    Value extra;  // any object value
    std::shared_ptr<ArchiveTestItem> child;

    void encodeWithCoder(ns::KeyedArchiver& coder) const override {
        if (title) coder.encodeObject(*title, "title");
        coder.encodeBool(flag, "flag");
        coder.encodeInt32(small, "small");
        coder.encodeInteger(count, "count");
        coder.encodeInt64(big, "big");
        coder.encodeDouble(ratio, "ratio");
        coder.encodeObject(extra, "extra");
        // Left out when null, so a decoded item without the key gets a null child through
        // objectAs.
        if (child) coder.encodeObject(child, "child");
    }
    // Reads every field whatever the archive holds; each decode call gives none, false or zero for
    // an absent or wrong-kind key, as MissingKeysAndOtherKindsDecodeAsNothing checks, so this
    // method never rejects an archive.
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override {
        title = coder.decodeObjectForKey("title").text();
        flag = coder.decodeBoolForKey("flag");
        small = coder.decodeInt32ForKey("small");
        count = coder.decodeIntegerForKey("count");
        big = coder.decodeInt64ForKey("big");
        ratio = coder.decodeDoubleForKey("ratio");
        extra = coder.decodeObjectForKey("extra");
        // objectAs gives null when "child" is absent or holds something other than an
        // ArchiveTestItem.
        child = coder.decodeObjectForKey("child").objectAs<ArchiveTestItem>();
        return true;
    }
};

// What a decoded value holds, objects of the test class by their fields, so two decodings can be compared.
std::string dump(const Value& value) {
    // Items are tested first so they print by their fields instead of by class name as the generic
    // object branch below would; a child recurses through a Value wrapper. An item with no title,
    // a false flag and zero numbers starts as "item{(none) 0 0 0 0 0".
    if (auto item = value.objectAs<ArchiveTestItem>()) {
        std::ostringstream out;
        out << "item{" << item->title.value_or("(none)") << ' ' << item->flag << ' ' << item->small << ' '
            << item->count << ' ' << item->big << ' ' << item->ratio << ' ' << dump(item->extra) << ' '
            << (item->child ? dump(Value(item->child)) : "no child") << '}';
        return out.str();
    }
    if (auto object = value.object()) return "object " + object->className();
    // Arrays and dictionaries recurse with a comma after every element, so Array{Array{}} prints
    // as "[[],]" and an empty dictionary as "{}"; entries follow the dictionary's own iteration
    // order.
    if (auto array = value.array()) {
        std::string out = "[";
        for (const auto& element : *array) out += dump(element) + ",";
        return out + "]";
    }
    if (auto dictionary = value.dictionary()) {
        std::string out = "{";
        for (const auto& [key, element] : *dictionary) out += key + "=" + dump(element) + ",";
        return out + "}";
    }
    // Every other value prints the numeric value of its kind and its description, so equal
    // descriptions of different kinds still differ.
    return std::to_string(static_cast<int>(value.kind())) + ":" + value.description();
}

// Fails to decode, as a class does when its archive lacks what it needs.
class RefusingItem : public ns::Object {
public:
    // Returning false makes the unarchiver give back nothing for the whole archive, as the "class
    // that refuses its archive" case expects.
    bool initWithCoder(const ns::KeyedUnarchiver&) override { return false; }
};

// The two classes above, under their names, once for the program.
void registerArchiveTestClasses() {
    // call_once because registering a name a second time aborts, and SetUp runs before every test.
    static std::once_flag once;
    std::call_once(once, [] {
        ns::ClassRegistry::registerClass<ArchiveTestItem>("ArchiveTestItem");
        ns::ClassRegistry::registerClass<RefusingItem>("RefusingItem");
    });
}

// Named after the class under test, so the code inside uses ns::KeyedArchiver fully qualified; the
// PropertyList alias shares this SetUp, which the property-list tests need when they decode
// ArchiveTestItem archives.
class KeyedArchiver : public ::testing::Test {
protected:
    void SetUp() override { registerArchiveTestClasses(); }
};
using PropertyList = KeyedArchiver;

// Not registered: its archives cannot be read back.
class UnregisteredItem : public ns::Object {};

// One value of each kind the archiver handles, plus edge cases: empty text, text with an embedded
// zero byte (length 3, built with an explicit size so it is not cut at the zero), an integer at
// 2^62, empty containers, a null, and a plain dictionary with a "$class" key that must come back
// as a dictionary.
Value everyKind() {
    return Value(Dictionary{
        {"text", "中文 text"},
        {"empty", ""},
        {"zero char", std::string("a\0b", 3)},
        {"integer", -42},
        {"big", std::int64_t{1} << 62},
        {"double", 2.5},
        {"true", true},
        {"false", false},
        {"date", ns::Date(1419811200.125)},
        {"far date", ns::Date(1e11)},
        {"data", Data{0, 1, 2, 255}},
        {"array", Array{1, "two", Array{3.5}, Dictionary{{"k", "v"}}}},
        {"null", Value::null()},
        {"nested", Dictionary{{"$class", "looks like an object"}, {"inner", Dictionary{}}}},
    });
}

// Archives each value alone as the root, then the whole dictionary; kind is compared besides
// equality so that a value coming back as a different kind is caught even if equality accepted it.
TEST_F(KeyedArchiver, EveryValueKindRoundTrips) {
    Value original = everyKind();
    for (const auto& [key, value] : *original.dictionary()) {
        Data archive = ns::KeyedArchiver::archivedDataWithRootObject(value);
        Value back = ns::KeyedUnarchiver::unarchiveObjectWithData(archive);
        if (value.isNull()) {
            EXPECT_TRUE(back.isMissing()) << key;  // a nil root reads back as nil
            continue;
        }
        EXPECT_EQ(back, value) << key;
        EXPECT_EQ(back.kind(), value.kind()) << key;
    }
    EXPECT_EQ(
        ns::KeyedUnarchiver::unarchiveObjectWithData(ns::KeyedArchiver::archivedDataWithRootObject(original)),
        original);
}

// Covers the limits of each width (INT64_MIN, a count past 32 bits, an inexact double), a nested
// child and an item held inside an array in extra, all rebuilt as ArchiveTestItem through the
// registry.
TEST_F(KeyedArchiver, NestedObjectsRoundTripWithTheirClass) {
    auto root = std::make_shared<ArchiveTestItem>();
    root->title = "根";
    root->flag = true;
    root->small = -7;
    root->count = 1234567890123L;
    root->big = INT64_MIN;
    root->ratio = 0.1;
    root->child = std::make_shared<ArchiveTestItem>();
    root->child->title = "child";
    auto inArray = std::make_shared<ArchiveTestItem>();
    inArray->count = 3;
    root->extra = Array{Value(inArray), "plain"};

    Value back =
        ns::KeyedUnarchiver::unarchiveObjectWithData(ns::KeyedArchiver::archivedDataWithRootObject(root));
    auto item = back.objectAs<ArchiveTestItem>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "根");
    EXPECT_TRUE(item->flag);
    EXPECT_EQ(item->small, -7);
    EXPECT_EQ(item->count, 1234567890123L);
    EXPECT_EQ(item->big, INT64_MIN);
    EXPECT_EQ(item->ratio, 0.1);
    ASSERT_TRUE(item->child);
    EXPECT_EQ(item->child->title, "child");
    // The decoded child had no child encoded, so its key is absent and it decodes null.
    EXPECT_FALSE(item->child->child);
    ASSERT_EQ(item->extra.count(), 2u);
    ASSERT_TRUE(item->extra[0].objectAs<ArchiveTestItem>());
    EXPECT_EQ(item->extra[0].objectAs<ArchiveTestItem>()->count, 3);
    EXPECT_EQ(item->extra[1], Value("plain"));
}

// Builds the archive dictionary by hand in the layout the archiver writes ($archiver, $version 1,
// $top holding $class and $values), so field values of any kind can be planted.
TEST_F(KeyedArchiver, MissingKeysAndOtherKindsDecodeAsNothing) {
    // An archive whose fields hold the wrong kinds: every read gives none / NO / 0.
    Dictionary wrong{{"title", 17},      {"flag", "yes"},  {"small", "12"},
                     {"count", Data{1}}, {"big", Array{}}, {"ratio", "0.5"}};
    Value encoded(Dictionary{{"$class", "ArchiveTestItem"}, {"$values", wrong}});
    auto archive = PLS::dataWithPropertyList(
        Value(Dictionary{{"$archiver", "DQKeyedArchiver"}, {"$version", 1}, {"$top", encoded}}),
        PLS::NSPropertyListBinaryFormat_v1_0);
    ASSERT_TRUE(archive);
    auto item = ns::KeyedUnarchiver::unarchiveObjectWithData(*archive).objectAs<ArchiveTestItem>();
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->title);
    EXPECT_FALSE(item->flag);
    EXPECT_EQ(item->small, 0);
    EXPECT_EQ(item->count, 0);
    EXPECT_EQ(item->big, 0);
    EXPECT_EQ(item->ratio, 0);
    // "extra" is absent from the planted values, so it reads back missing.
    EXPECT_TRUE(item->extra.isMissing());
    EXPECT_FALSE(item->child);

    // Numbers of another width convert, clamped.
    Dictionary numbers{{"flag", 2}, {"small", std::int64_t{1} << 40}, {"count", 2.9}};
    encoded = Value(Dictionary{{"$class", "ArchiveTestItem"}, {"$values", numbers}});
    archive = PLS::dataWithPropertyList(
        Value(Dictionary{{"$archiver", "DQKeyedArchiver"}, {"$version", 1}, {"$top", encoded}}),
        PLS::NSPropertyListBinaryFormat_v1_0);
    item = ns::KeyedUnarchiver::unarchiveObjectWithData(*archive).objectAs<ArchiveTestItem>();
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->flag);
    EXPECT_EQ(item->small, INT32_MAX);
    EXPECT_EQ(item->count, 2);
}

// Every case below must decode to missing, and random damage must never crash.
TEST_F(KeyedArchiver, BadDataGivesNoneNeverACrash) {
    auto item = std::make_shared<ArchiveTestItem>();
    item->title = "a title long enough to be cut";
    item->extra = everyKind();
    Data good = ns::KeyedArchiver::archivedDataWithRootObject(item);
    ASSERT_TRUE(ns::KeyedUnarchiver::unarchiveObjectWithData(good).objectAs<ArchiveTestItem>());

    // Only the first half of the bytes, which leaves the trailer off the end.
    Data truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Data corrupt = good;
    // The loop assumes the archive is longer than 32 bytes, which the long title and the everyKind
    // extra ensure.
    for (std::size_t i = good.size() - 32; i < good.size(); ++i)
        corrupt[i] ^= 0x5A;  // the offset table and trailer
    // A well-formed property list with another archiver name and version; it has to be refused by
    // those fields, not by its structure.
    auto foreignLayout = PLS::dataWithPropertyList(Value(Dictionary{{"$archiver", "NSKeyedArchiver"},
                                                                    {"$version", 100000},
                                                                    {"$top", Dictionary{}},
                                                                    {"$objects", Array{"$null"}}}),
                                                   PLS::NSPropertyListBinaryFormat_v1_0);
    // A valid XML property list, but with an array root and none of the archive keys.
    auto xmlArray = PLS::dataWithPropertyList(Value(Array{1, 2}), PLS::NSPropertyListXMLFormat_v1_0);
    Data png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    // These two archive without trouble but read back missing: one class is unregistered, the
    // other refuses in initWithCoder.
    Data unknownClass = ns::KeyedArchiver::archivedDataWithRootObject(std::make_shared<UnregisteredItem>());
    Data refusing = ns::KeyedArchiver::archivedDataWithRootObject(std::make_shared<RefusingItem>());

    struct Case {
        const char* what;
        Data data;
    } cases[] = {
        {"empty", {}},
        {"truncated", truncated},
        {"corrupt trailer", corrupt},
        {"another archive layout", *foreignLayout},
        {"a plain XML property list", *xmlArray},
        {"JSON", ns::dataFromString(R"({"$archiver":"DQKeyedArchiver","$version":1,"$top":1})")},
        {"PNG bytes", png},
        {"unknown class", unknownClass},
        {"class that refuses its archive", refusing},
    };
    // Missing, not null, is what a failed read returns, the same as a nil root in
    // EveryValueKindRoundTrips.
    for (const auto& c : cases)
        EXPECT_TRUE(ns::KeyedUnarchiver::unarchiveObjectWithData(c.data).isMissing()) << c.what;

    // Random damage anywhere in the archive must never crash; whatever decodes is still a well-formed value.
    std::mt19937 random(7);
    // 3000 rounds with a fixed seed, so any failure repeats; each round overwrites 1 to 4 random
    // bytes, and every fifth round also truncates to a random shorter length, possibly empty.
    for (int round = 0; round < 3000; ++round) {
        Data damaged = good;
        int flips = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < flips; ++k)
            damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        if (round % 5 == 0) damaged.resize(random() % damaged.size());
        // The result is only described, not compared: the check is that decoding and describing it
        // both finish.
        Value result = ns::KeyedUnarchiver::unarchiveObjectWithData(damaged);
        (void)result.description();
    }
}

// An item whose child is itself; the archiver must stop at the repeat instead of recursing
// forever.
TEST_F(KeyedArchiver, CyclesAreCutNotFollowed) {
    auto a = std::make_shared<ArchiveTestItem>();
    a->title = "a";
    a->child = a;  // refers to itself
    Value back =
        ns::KeyedUnarchiver::unarchiveObjectWithData(ns::KeyedArchiver::archivedDataWithRootObject(a));
    // Breaks the shared_ptr self-reference so the item can be freed when the test ends.
    a->child.reset();
    auto item = back.objectAs<ArchiveTestItem>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "a");
    // The cycle is cut: the decoded copy keeps the title but gets no child.
    EXPECT_FALSE(item->child);
}

// Binary archives are read in place, making only the values an object's class asks for. Whatever the damage,
// that must answer exactly what decoding the whole property-list tree answers.
TEST_F(KeyedArchiver, ReadingInPlaceAgreesWithDecodingTheWholeTree) {
    // A root with multi-script text, a large count, a child holding a null inside an array, and
    // everyKind inside extra, so damage can land in many kinds of value.
    auto root = std::make_shared<ArchiveTestItem>();
    root->title = "根 ᠮᠣᠩᠭᠣᠯ title";
    root->count = 1234567890123L;
    root->child = std::make_shared<ArchiveTestItem>();
    root->child->extra = Dictionary{{"k", Array{1, "x", Value::null()}}};
    root->extra = Array{Value(std::make_shared<ArchiveTestItem>()), everyKind()};
    Data good = ns::KeyedArchiver::archivedDataWithRootObject(root);

    // Reference decoder: parses the whole property list, applies the same archive checks
    // ($archiver, $version 1, $top present) and decodes $top, turning a null root into missing as
    // unarchiveObjectWithData does.
    auto wholeTree = [](const Data& data) {
        auto archive = PLS::propertyListWithData(data);
        if (!archive || (*archive)["$archiver"].text() != std::optional<std::string>("DQKeyedArchiver") ||
            (*archive)["$version"].integer() != std::optional<std::int64_t>(1) ||
            (*archive)["$top"].isMissing())
            return Value();
        Value decoded = ns::KeyedUnarchiver::decodedValue((*archive)["$top"]);
        return decoded.isNull() ? Value() : decoded;
    };
    // Compared through dump because decoded objects are fresh instances; dump reduces them to
    // their fields.
    ASSERT_EQ(dump(ns::KeyedUnarchiver::unarchiveObjectWithData(good)), dump(wholeTree(good)));

    std::mt19937 random(11);
    int readable = 0;
    // 4000 seeded rounds of 1 to 3 byte changes; odd rounds write any byte, even rounds a byte
    // below 40.
    for (int round = 0; round < 4000; ++round) {
        Data damaged = good;
        int changes = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < changes; ++k) {
            // Small numbers as often as any byte: they make plausible references, lengths and markers.
            auto byte = static_cast<std::uint8_t>(round % 2 ? random() : random() % 40);
            damaged[random() % damaged.size()] = byte;
        }
        Value inPlace = ns::KeyedUnarchiver::unarchiveObjectWithData(damaged);
        // ASSERT stops at the first disagreement and reports the round, which the fixed seed
        // reproduces.
        ASSERT_EQ(dump(inPlace), dump(wholeTree(damaged))) << "round " << round;
        // Counts rounds that still decode to something; the bool adds 0 or 1.
        readable += !inPlace.isMissing();
    }
    EXPECT_GT(readable,
              100);  // the damage left enough archives readable for the comparison to mean something
}

// Writes once, then forces the next write to fail, and checks that the file still holds the first
// archive.
TEST_F(KeyedArchiver, FilesAreWrittenAtomicallyAndReadByPlistutil) {
    testing_support::TempDir dir;
    std::string path = dir.file("PushInfo.plist");
    auto item = std::make_shared<ArchiveTestItem>();
    item->title = "first";
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(item, path));

    item->title = "second";
    // Makes the next single file write fail, so the second archiveRootObject must report false
    // without replacing the file.
    ns::testing::failNextFileWrites(1);
    EXPECT_FALSE(ns::KeyedArchiver::archiveRootObject(item, path));
    auto kept = ns::KeyedUnarchiver::unarchiveObjectWithFile(path).objectAs<ArchiveTestItem>();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title, "first");
    // A file that does not exist reads as missing.
    EXPECT_TRUE(ns::KeyedUnarchiver::unarchiveObjectWithFile(dir.file("missing.plist")).isMissing());

    // The archive is a plain binary property list that the standard tool can read.
    if (::access("/usr/bin/plistutil", X_OK) != 0) GTEST_SKIP() << "plistutil is not installed";
    // Converts the archive to XML with plistutil; std::system gives 0 when the command succeeds,
    // and the XML must then name the class and hold the title.
    std::string xml = dir.file("out.xml");
    std::string command = "/usr/bin/plistutil -i '" + path + "' -o '" + xml + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(xml);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<string>ArchiveTestItem</string>"), std::string::npos);
    EXPECT_NE(text.str().find("<string>first</string>"), std::string::npos);
}

// Round-trips the same dictionary in each format, checking the format the reader reports and that
// key order survives.
TEST_F(PropertyList, XMLAndBinaryRoundTrip) {
    Value original = Value(Dictionary{
        {"text", "中文"},
        {"negative", -5},
        {"max", INT64_MAX},
        {"real", -0.25},
        {"yes", true},
        {"date", ns::Date(1388534400)},
        {"data", Data{0xDE, 0xAD}},
        {"list", Array{Array{}, Dictionary{}}},
    });
    for (auto format : {PLS::NSPropertyListXMLFormat_v1_0, PLS::NSPropertyListBinaryFormat_v1_0}) {
        auto data = PLS::dataWithPropertyList(original, format);
        ASSERT_TRUE(data);
        PLS::Format read{};
        auto back = PLS::propertyListWithData(*data, &read);
        ASSERT_TRUE(back);
        EXPECT_EQ(read, format);
        EXPECT_EQ(*back, original);
        EXPECT_EQ(back->dictionary()->keys(), original.dictionary()->keys());  // order kept
    }
}

// Writes binary property lists by hand, for layouts our writer never makes: other text encodings, repeated
// keys, damaged structure. References and offsets are two bytes.
class BinaryList {
public:
    // Each method appends one object and returns its index, which is its reference number in the
    // list; the marker's high nibble is the type, 0x5 for ASCII text here, 0x7 for UTF-8 and 0x6
    // for UTF-16.
    int ascii(const std::string& text) { return add(0x5, text.size(), Data(text.begin(), text.end())); }
    int utf8(const std::string& text) { return add(0x7, text.size(), Data(text.begin(), text.end())); }
    // UTF-16 is stored big-endian, high byte first, and the count is the number of 16-bit units,
    // not bytes.
    int utf16(const std::vector<std::uint16_t>& units) {
        Data bytes;
        for (auto unit : units)
            bytes.insert(bytes.end(), {std::uint8_t(unit >> 8), std::uint8_t(unit & 0xFF)});
        return add(0x6, units.size(), bytes);
    }
    // A one-byte integer, so only values 0 to 255.
    int integer(std::uint8_t value) { return add(0x1, 0, {value}); }
    int array(const std::vector<int>& refs) {
        Data body;
        for (int ref : refs) append16(body, ref);
        return add(0xA, refs.size(), body);
    }
    // All keys are written first, then the values in the same order, each as a two-byte reference.
    int dictionary(const std::vector<std::pair<int, int>>& entries) {
        Data body;
        for (const auto& entry : entries) append16(body, entry.first);
        for (const auto& entry : entries) append16(body, entry.second);
        return add(0xD, entries.size(), body);
    }
    // Big-endian two bytes; values above 65535 lose their high bits, so lists built this way must
    // stay small.
    static void append16(Data& out, int value) {
        out.push_back(static_cast<std::uint8_t>(value >> 8));
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }
    // A marker of its own, e.g. a reference to an object that does not exist.
    int raw(Data bytes) {
        objects_.push_back(std::move(bytes));
        return static_cast<int>(objects_.size() - 1);
    }

    // Lays out the 8-byte header, the objects in index order with their offsets recorded, the
    // offset table, then the 32-byte trailer; top is the index of the root object.
    Data build(int top) const {
        Data out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<std::size_t> offsets;
        for (const auto& object : objects_) {
            offsets.push_back(out.size());
            out.insert(out.end(), object.begin(), object.end());
        }
        const std::size_t table = out.size();
        for (auto offset : offsets) append16(out, static_cast<int>(offset));
        // The trailer's object count, top reference and offset-table position go in as 8-byte
        // big-endian numbers at bytes 8, 16 and 24.
        Data trailer(32, 0);
        trailer[6] = 2;  // offset size
        trailer[7] = 2;  // reference size
        // Writes value big-endian into bytes at through at+7, its lowest byte last.
        auto put = [&](std::size_t at, std::uint64_t value) {
            for (int i = 7; i >= 0; --i, value >>= 8)
                trailer[at + static_cast<std::size_t>(i)] = value & 0xFF;
        };
        put(8, objects_.size());
        put(16, static_cast<std::uint64_t>(top));
        put(24, table);
        out.insert(out.end(), trailer.begin(), trailer.end());
        return out;
    }

private:
    // Counts under 15 fit in the marker's low nibble; larger ones set the nibble to 0xF and follow
    // with a one-byte integer marker (0x10) and the count, so 20 UTF-16 units give 0x6F 0x10 0x14.
    // Counts above 255 do not fit this form.
    int add(std::uint8_t type, std::size_t count, const Data& body) {
        Data object;
        if (count < 15) {
            object.push_back(static_cast<std::uint8_t>(type << 4 | count));
        } else {
            object = {static_cast<std::uint8_t>(type << 4 | 0xF), 0x10, static_cast<std::uint8_t>(count)};
        }
        if (type == 0x1) object[0] = 0x10;  // a one-byte integer
        object.insert(object.end(), body.begin(), body.end());
        return raw(object);
    }
    std::vector<Data> objects_;
};

// Each text is used as a dictionary value and also as a key mapped to 1, so both paths of the
// reader decode it; an expected of none means the whole list must be refused.
TEST_F(PropertyList, BinaryTextsReadInEveryEncoding) {
    struct Case {
        const char* what;
        std::function<int(BinaryList&)> make;
        std::optional<std::string> expected;  // none: the list is refused
    } cases[] = {
        {"ASCII", [](BinaryList& l) { return l.ascii("plain"); }, "plain"},
        {"Latin-1 bytes past 0x7F", [](BinaryList& l) { return l.ascii("caf\xE9"); }, "café"},
        {"UTF-16",
         [](BinaryList& l) {
             return l.utf16({0x4E2D, 0x6587, 0x0041});
         },
         "中文A"},
        {"UTF-16 surrogate pair",
         [](BinaryList& l) {
             // A surrogate pair combines into one four-byte UTF-8 character.
             return l.utf16({0xD83D, 0xDE00});
         },
         "\xF0\x9F\x98\x80"},
        {"UTF-16 lone surrogates",
         [](BinaryList& l) {
             // Unpaired surrogates are not refused: each becomes a replacement character while the
             // units around them read normally.
             return l.utf16({0xD83D, 0x0041, 0xDE00, 0xD83D, 0xE000});
         },
         "\xEF\xBF\xBD"
         "A"
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEE\x80\x80"},
        {"long UTF-16", [](BinaryList& l) { return l.utf16(std::vector<std::uint16_t>(20, 0x0E01)); },
         [] {
             // Twenty units pass 14, so the count takes the long form.
             std::string thai;
             for (int i = 0; i < 20; ++i) thai += "\xE0\xB8\x81";
             return thai;
         }()},
        {"UTF-16 with runs of ASCII among other units",
         [](BinaryList& l) {
             // ASCII runs of various lengths between non-ASCII units.
             return l.utf16(
                 {'a', 'b', 'c', 'd', 'e', 0x4E2D, 'x', 'y', 'z', 0x00E9, 'w', 'v', 'u', 't', 0x0141, 's'});
         },
         "abcde\xE4\xB8\xADxyz\xC3\xA9wvut\xC5\x81s"},
        {"UTF-8", [](BinaryList& l) { return l.utf8("中"); }, "中"},
        {"broken UTF-8", [](BinaryList& l) { return l.utf8("\xE4\xB8"); }, std::nullopt},
    };
    for (const auto& c : cases) {
        BinaryList list;
        // The text both as a value and as a key, and through the archive reader as an object's field.
        int text = c.make(list);
        // The text's reference appears twice, once as a value and once as a key.
        int top = list.dictionary({{list.ascii("value"), text}, {text, list.integer(1)}});
        auto value = PLS::propertyListWithData(list.build(top));
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.what;
        if (!value) continue;
        EXPECT_EQ((*value)["value"].text(), c.expected) << c.what;
        // Looked up by the expected text, so the key must decode exactly as the value did.
        EXPECT_EQ((*value)[*c.expected], Value(1)) << c.what;
    }
}

// An archive whose object holds "title" twice and "flag" under a key written as UTF-16.
Data archiveWithOddKeys() {
    // The same "title" key object is referenced by two entries; the UTF-16 key must still match
    // "flag" when the unarchiver looks it up.
    BinaryList list;
    int title = list.ascii("title");
    int values = list.dictionary({{title, list.ascii("first")},
                                  {list.utf16({'f', 'l', 'a', 'g'}), list.integer(1)},
                                  {title, list.ascii("last")}});
    int object = list.dictionary(
        {{list.ascii("$class"), list.ascii("ArchiveTestItem")}, {list.ascii("$values"), values}});
    int top = list.dictionary({{list.ascii("$archiver"), list.ascii("DQKeyedArchiver")},
                               {list.ascii("$version"), list.integer(1)},
                               {list.ascii("$top"), object}});
    return list.build(top);
}

// The plain parse keeps "title" in its first position with the value "last", and the unarchiver
// sees the same.
TEST_F(PropertyList, RepeatedKeysKeepTheirFirstPlaceAndLastValue) {
    auto value = PLS::propertyListWithData(archiveWithOddKeys());
    ASSERT_TRUE(value);
    const Value& values = (*value)["$top"]["$values"];
    EXPECT_EQ(values.dictionary()->keys(), (std::vector<std::string>{"title", "flag"}));
    EXPECT_EQ(values["title"], Value("last"));

    auto item =
        ns::KeyedUnarchiver::unarchiveObjectWithData(archiveWithOddKeys()).objectAs<ArchiveTestItem>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "last");
    EXPECT_TRUE(item->flag);
}

// Each layout is structurally broken or too costly to unfold, and the parser must refuse it rather
// than loop or exhaust memory.
TEST_F(PropertyList, DamagedBinaryStructureIsRefused) {
    struct Case {
        const char* what;
        std::function<Data()> make;
    } cases[] = {
        {"an array that holds itself",
         [] {
             BinaryList list;
             list.ascii("x");
             // Object 0 is "x", the outer array is 1 and the inner one 2, so each refers to the
             // other.
             int outer = list.raw({0xA1, 0, 2});  // its one element is the array below
             list.raw({0xA1, 0, 1});              // which holds the outer one again
             return list.build(outer);
         }},
        {"a reference past the objects",
         [] {
             BinaryList list;
             // ascii is evaluated before the array, so the list has two objects and reference 9
             // points past them.
             return list.build(list.array({list.ascii("x"), 9}));
         }},
        {"a key that is no text",
         [] {
             BinaryList list;
             // A dictionary key must be text; an integer key makes the list invalid.
             return list.build(list.dictionary({{list.integer(1), list.integer(2)}}));
         }},
        {"nesting deeper than 512 levels",
         [] {
             BinaryList list;
             int inner = list.ascii("deep");
             // 600 nested arrays, past the 512-level limit the case name states.
             for (int level = 0; level < 600; ++level) inner = list.array({inner});
             return list.build(inner);
         }},
        {"shared references that unfold into millions of values",
         [] {
             BinaryList list;
             int inner = list.ascii("leaf");
             // Only 26 objects are in the file, but each level doubles the leaves, so fully
             // unfolded it is 2^24, over 16 million copies of "leaf".
             for (int level = 0; level < 24; ++level) inner = list.array({inner, inner});
             return list.build(inner);
         }},
    };
    for (const auto& c : cases) {
        Data data = c.make();
        EXPECT_FALSE(PLS::propertyListWithData(data)) << c.what;
    }
}

// arrayWithContentsOfFile and dictionaryWithContentsOfFile refuse a file whose root is the other
// container, and a missing file.
TEST_F(PropertyList, WrongRootsAndUnwritableValues) {
    testing_support::TempDir dir;
    ASSERT_TRUE(ns::writePropertyListToFile(Value(Dictionary{{"a", 1}}), dir.file("dict.plist")));
    ASSERT_TRUE(ns::writePropertyListToFile(Value(Array{"x"}), dir.file("array.plist")));
    EXPECT_FALSE(ns::arrayWithContentsOfFile(dir.file("dict.plist")));
    EXPECT_FALSE(ns::dictionaryWithContentsOfFile(dir.file("array.plist")));
    EXPECT_EQ(ns::arrayWithContentsOfFile(dir.file("array.plist")), Array{"x"});
    EXPECT_FALSE(ns::dictionaryWithContentsOfFile(dir.file("missing.plist")));

    // A null inside an array and a Point have no property-list form, so writing fails; an
    // unfinished XML document fails to parse; each failure sets the error's code.
    ns::Error error;
    EXPECT_FALSE(
        PLS::dataWithPropertyList(Value(Array{Value::null()}), PLS::NSPropertyListXMLFormat_v1_0, &error));
    EXPECT_EQ(error.code(), 3851);
    EXPECT_FALSE(PLS::dataWithPropertyList(Value(ns::Point{1, 2}), PLS::NSPropertyListXMLFormat_v1_0));
    EXPECT_FALSE(PLS::propertyListWithData(ns::dataFromString("<plist><dict><key>a</key>"), nullptr, &error));
    EXPECT_EQ(error.code(), 3840);
}

}  // namespace
