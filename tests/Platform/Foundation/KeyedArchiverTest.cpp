#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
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
        if (child) coder.encodeObject(child, "child");
    }
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override {
        title = coder.decodeObjectForKey("title").text();
        flag = coder.decodeBoolForKey("flag");
        small = coder.decodeInt32ForKey("small");
        count = coder.decodeIntegerForKey("count");
        big = coder.decodeInt64ForKey("big");
        ratio = coder.decodeDoubleForKey("ratio");
        extra = coder.decodeObjectForKey("extra");
        child = coder.decodeObjectForKey("child").objectAs<ArchiveTestItem>();
        return true;
    }
};
NS_REGISTER_CLASS(ArchiveTestItem);

// Fails to decode, as a class does when its archive lacks what it needs.
class RefusingItem : public ns::Object {
public:
    bool initWithCoder(const ns::KeyedUnarchiver&) override { return false; }
};
NS_REGISTER_CLASS(RefusingItem);

// Not registered: its archives cannot be read back.
class UnregisteredItem : public ns::Object {};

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

TEST(KeyedArchiver, EveryValueKindRoundTrips) {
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

TEST(KeyedArchiver, NestedObjectsRoundTripWithTheirClass) {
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
    EXPECT_FALSE(item->child->child);
    ASSERT_EQ(item->extra.count(), 2u);
    ASSERT_TRUE(item->extra[0].objectAs<ArchiveTestItem>());
    EXPECT_EQ(item->extra[0].objectAs<ArchiveTestItem>()->count, 3);
    EXPECT_EQ(item->extra[1], Value("plain"));
}

TEST(KeyedArchiver, MissingKeysAndOtherKindsDecodeAsNothing) {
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

TEST(KeyedArchiver, BadDataGivesNoneNeverACrash) {
    auto item = std::make_shared<ArchiveTestItem>();
    item->title = "a title long enough to be cut";
    item->extra = everyKind();
    Data good = ns::KeyedArchiver::archivedDataWithRootObject(item);
    ASSERT_TRUE(ns::KeyedUnarchiver::unarchiveObjectWithData(good).objectAs<ArchiveTestItem>());

    Data truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Data corrupt = good;
    for (std::size_t i = good.size() - 32; i < good.size(); ++i)
        corrupt[i] ^= 0x5A;  // the offset table and trailer
    auto foreignLayout = PLS::dataWithPropertyList(Value(Dictionary{{"$archiver", "NSKeyedArchiver"},
                                                                    {"$version", 100000},
                                                                    {"$top", Dictionary{}},
                                                                    {"$objects", Array{"$null"}}}),
                                                   PLS::NSPropertyListBinaryFormat_v1_0);
    auto xmlArray = PLS::dataWithPropertyList(Value(Array{1, 2}), PLS::NSPropertyListXMLFormat_v1_0);
    Data png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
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
    for (const auto& c : cases)
        EXPECT_TRUE(ns::KeyedUnarchiver::unarchiveObjectWithData(c.data).isMissing()) << c.what;

    // Random damage anywhere in the archive must never crash; whatever decodes is still a well-formed value.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        Data damaged = good;
        int flips = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < flips; ++k)
            damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        if (round % 5 == 0) damaged.resize(random() % damaged.size());
        Value result = ns::KeyedUnarchiver::unarchiveObjectWithData(damaged);
        (void)result.description();
    }
}

TEST(KeyedArchiver, CyclesAreCutNotFollowed) {
    auto a = std::make_shared<ArchiveTestItem>();
    a->title = "a";
    a->child = a;  // refers to itself
    Value back =
        ns::KeyedUnarchiver::unarchiveObjectWithData(ns::KeyedArchiver::archivedDataWithRootObject(a));
    a->child.reset();
    auto item = back.objectAs<ArchiveTestItem>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "a");
    EXPECT_FALSE(item->child);
}

TEST(KeyedArchiver, FilesAreWrittenAtomicallyAndReadByPlistutil) {
    testing_support::TempDir dir;
    std::string path = dir.file("PushInfo.plist");
    auto item = std::make_shared<ArchiveTestItem>();
    item->title = "first";
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(item, path));

    item->title = "second";
    ns::testing::failNextFileWrites(1);
    EXPECT_FALSE(ns::KeyedArchiver::archiveRootObject(item, path));
    auto kept = ns::KeyedUnarchiver::unarchiveObjectWithFile(path).objectAs<ArchiveTestItem>();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title, "first");
    EXPECT_TRUE(ns::KeyedUnarchiver::unarchiveObjectWithFile(dir.file("missing.plist")).isMissing());

    // The archive is a plain binary property list that the standard tool can read.
    if (::access("/usr/bin/plistutil", X_OK) != 0) GTEST_SKIP() << "plistutil is not installed";
    std::string xml = dir.file("out.xml");
    std::string command = "/usr/bin/plistutil -i '" + path + "' -o '" + xml + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(xml);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<string>ArchiveTestItem</string>"), std::string::npos);
    EXPECT_NE(text.str().find("<string>first</string>"), std::string::npos);
}

TEST(PropertyList, XMLAndBinaryRoundTrip) {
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

TEST(PropertyList, WrongRootsAndUnwritableValues) {
    testing_support::TempDir dir;
    ASSERT_TRUE(ns::writePropertyListToFile(Value(Dictionary{{"a", 1}}), dir.file("dict.plist")));
    ASSERT_TRUE(ns::writePropertyListToFile(Value(Array{"x"}), dir.file("array.plist")));
    EXPECT_FALSE(ns::arrayWithContentsOfFile(dir.file("dict.plist")));
    EXPECT_FALSE(ns::dictionaryWithContentsOfFile(dir.file("array.plist")));
    EXPECT_EQ(ns::arrayWithContentsOfFile(dir.file("array.plist")), Array{"x"});
    EXPECT_FALSE(ns::dictionaryWithContentsOfFile(dir.file("missing.plist")));

    ns::Error error;
    EXPECT_FALSE(
        PLS::dataWithPropertyList(Value(Array{Value::null()}), PLS::NSPropertyListXMLFormat_v1_0, &error));
    EXPECT_EQ(error.code(), 3851);
    EXPECT_FALSE(PLS::dataWithPropertyList(Value(ns::Point{1, 2}), PLS::NSPropertyListXMLFormat_v1_0));
    EXPECT_FALSE(PLS::propertyListWithData(ns::dataFromString("<plist><dict><key>a</key>"), nullptr, &error));
    EXPECT_EQ(error.code(), 3840);
}

}  // namespace
