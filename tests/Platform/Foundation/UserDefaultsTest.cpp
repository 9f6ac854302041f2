/*
 * Tests the standard UserDefaults store against a fresh temporary home directory for each case.
 * Values are set through typed setters, written to a property-list file under Library/Preferences
 * by synchronize, and read back after resetStandardUserDefaults drops the in-memory copy. Further
 * cases cover lenient typed reads, registered fallbacks, refused values, a separate store per
 * home, and a damaged file.
 */
#include <gtest/gtest.h>

#include "Foundation/FileManager.h"
#include "Foundation/PropertyListSerialization.h"
#include "Foundation/Sandbox.h"
#include "Foundation/UserDefaults.h"
#include "support/TempDir.h"

namespace {

using ns::Array;
using ns::Data;
using ns::Dictionary;
using ns::UserDefaults;
using ns::Value;

class UserDefaultsTest : public ::testing::Test {
protected:
    // The home is set before any access, so the standard store reads and writes only inside this
    // directory.
    void SetUp() override { ns::setHomeDirectory(home.path()); }

    testing_support::TempDir home;
    // Returns the shared instance on each call, and the cases rely on it following the current
    // home directory.
    UserDefaults& defaults() { return UserDefaults::standard(); }
};

TEST_F(UserDefaultsTest, ValuesSurviveAReloadFromDisk) {
    // An array inside a dictionary and a date with a half second check that nesting and fractional
    // dates survive the file round trip.
    Dictionary nested{{"channels", Array{"1", "2"}}, {"when", ns::Date(1388534400.5)}};
    defaults().setObject("文本", "text");
    defaults().setInteger(42, "number");
    defaults().setBool(true, "flag");
    defaults().setDouble(0.5, "ratio");
    defaults().setObject(Data{1, 2, 3}, "data");
    defaults().setObject(ns::Date(1400000000), "date");
    defaults().setObject(Array{1, "two"}, "array");
    defaults().setObject(nested, "dictionary");
    defaults().setObject("gone", "removed");
    defaults().removeObjectForKey("removed");
    ASSERT_TRUE(defaults().synchronize());

    std::string file = home.path() + "/Library/Preferences/com.dunmar.mavelotte.plist";
    EXPECT_EQ(defaults().filePath(), file);
    // The file must parse back as a dictionary, which shows it was written as a property list.
    ASSERT_TRUE(ns::dictionaryWithContentsOfFile(file));

    UserDefaults::resetStandardUserDefaults();  // as a new launch would find it
    EXPECT_EQ(defaults().stringForKey("text"), "文本");
    EXPECT_EQ(defaults().integerForKey("number"), 42);
    EXPECT_TRUE(defaults().boolForKey("flag"));
    EXPECT_EQ(defaults().doubleForKey("ratio"), 0.5);
    EXPECT_EQ(defaults().dataForKey("data"), (Data{1, 2, 3}));
    EXPECT_EQ(defaults().objectForKey("date").date(), ns::Date(1400000000));
    EXPECT_EQ(defaults().arrayForKey("array"), (Array{1, "two"}));
    EXPECT_EQ(defaults().dictionaryForKey("dictionary"), nested);
    // A removed key reads as missing after a reload, not as null.
    EXPECT_TRUE(defaults().objectForKey("removed").isMissing());
}

TEST_F(UserDefaultsTest, LenientReads) {
    defaults().setObject("12abc", "numeric text");
    defaults().setObject("YES", "yes text");
    defaults().setObject(7, "seven");
    defaults().setObject(Array{}, "array");
    // Reads convert leniently. The leading digits of "12abc" give 12, "YES" reads true and 7 reads
    // as the text "7". An array is never text, and a number is never an array. Absent keys give 0,
    // false or nothing.
    EXPECT_EQ(defaults().integerForKey("numeric text"), 12);
    EXPECT_TRUE(defaults().boolForKey("yes text"));
    EXPECT_EQ(defaults().stringForKey("seven"), "7");
    EXPECT_FALSE(defaults().stringForKey("array"));
    EXPECT_FALSE(defaults().arrayForKey("seven"));
    EXPECT_EQ(defaults().integerForKey("absent"), 0);
    EXPECT_FALSE(defaults().boolForKey("absent"));
    EXPECT_FALSE(defaults().stringForKey("absent"));

    // Registered values answer only keys that have no stored value.
    defaults().registerDefaults({{"absent", 5}, {"seven", 8}});
    EXPECT_EQ(defaults().integerForKey("absent"), 5);  // registered value fills the gap
    EXPECT_EQ(defaults().integerForKey("seven"), 7);   // a stored value wins
}

TEST_F(UserDefaultsTest, ValuesAPropertyListCannotHoldAreRefused) {
    defaults().setObject("kept", "key");
    // A null inside an array, or a rect, cannot go into a property list, so the set returns false
    // and "kept" remains.
    EXPECT_FALSE(defaults().setObject(Array{Value::null()}, "key"));
    EXPECT_FALSE(defaults().setObject(Value(ns::Rect{}), "key"));
    EXPECT_EQ(defaults().stringForKey("key"), "kept");
    EXPECT_TRUE(defaults().setObject(Value::null(), "key"));  // nil removes
    EXPECT_TRUE(defaults().objectForKey("key").isMissing());
    EXPECT_TRUE(defaults().synchronize());
}

TEST_F(UserDefaultsTest, ANewHomeHasItsOwnDefaults) {
    defaults().setObject("first home", "where");
    ASSERT_TRUE(defaults().synchronize());

    testing_support::TempDir other;
    // After the home changes, the store reads the other home's file, which has no "where" key.
    ns::setHomeDirectory(other.path());
    EXPECT_TRUE(defaults().objectForKey("where").isMissing());

    // Returning to the first home reads its file again, so the synchronized value is found.
    ns::setHomeDirectory(home.path());
    EXPECT_EQ(defaults().stringForKey("where"), "first home");
}

TEST_F(UserDefaultsTest, ADamagedFileStartsEmptyAndIsReplacedOnSave) {
    std::string file = home.path() + "/Library/Preferences/com.dunmar.mavelotte.plist";
    // Text that is not a property list makes the file unreadable. Reads then find no keys, and the
    // next synchronize replaces the file with a valid one.
    ASSERT_TRUE(ns::writeToFile(std::string_view("not a property list"), file));
    EXPECT_TRUE(defaults().objectForKey("anything").isMissing());
    defaults().setInteger(1, "fresh");
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ((*ns::dictionaryWithContentsOfFile(file))["fresh"], Value(1));
}

}  // namespace
