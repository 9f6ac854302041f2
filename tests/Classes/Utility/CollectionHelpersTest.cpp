/*
 * Checks the utility helpers. Dictionary readers treat JSON null and empty text as absent and walk
 * key paths. Keys sort by their leading integer. The array helpers add and insert safely and pick
 * the first match. The folder size sum counts each entry's own size as lstat reports it.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "Foundation/Error.h"
#include "Foundation/JSONSerialization.h"
#include "Utility/NSArrayPSLib.h"
#include "Utility/NSDictionaryHelper.h"
#include "Utility/NSFileManagerSize.h"
#include "Utility/NSMutableArraySafeExtensions.h"
#include "support/TempDir.h"

namespace {

TEST(NSDictionaryHelper, NullAndEmptyTextReadAsAbsent) {
    using namespace NSDictionaryHelper;
    // One reply with null, empty text, zero, blanks, a nested object and an array covers each
    // reading case.
    const auto reply = ns::JSONSerialization::JSONObjectWithData(
        R"({"a":null,"b":"","c":0,"d":"  ","e":{"f":{"g":"deep","h":null}},"i":[1]})");
    ASSERT_TRUE(reply);

    EXPECT_TRUE(objectForKeySafely(*reply, "a").isMissing());
    EXPECT_TRUE(objectForKeySafely(*reply, "b").isMissing());
    EXPECT_TRUE(objectForKeySafely(*reply, "zz").isMissing());
    EXPECT_EQ(objectForKeySafely(*reply, "c"), ns::Value(0));
    // Text of blanks only is kept; only exactly empty text reads as absent.
    EXPECT_EQ(objectForKeySafely(*reply, "d"), ns::Value("  "));
    EXPECT_EQ(valueForKeySafely(*reply, "d"), ns::Value("  "));
    // "@count" gives the number of top-level keys, a b c d e i, which is 6.
    EXPECT_EQ(valueForKeySafely(*reply, "@count"), ns::Value(6));

    EXPECT_EQ(valueForKeyPathSafely(*reply, "e.f.g"), ns::Value("deep"));
    EXPECT_TRUE(valueForKeyPathSafely(*reply, "e.f.h").isMissing());
    // A key path that runs through an array reads as absent.
    EXPECT_TRUE(valueForKeyPathSafely(*reply, "i.x").isMissing());
    EXPECT_TRUE(valueForKeyPathSafely(*reply, "e.zz.g").isMissing());

    // A reply that is not an object reads as empty rather than failing.
    EXPECT_TRUE(objectForKeySafely(ns::Value("text"), "a").isMissing());

    // A default Value is absent, not null; isNull holds for null and for empty text but not for 0.
    EXPECT_FALSE(isNull(ns::Value()));
    EXPECT_TRUE(isNull(ns::Value::null()));
    EXPECT_TRUE(isNull(ns::Value("")));
    EXPECT_FALSE(isNull(ns::Value(0)));
}

TEST(NSDictionaryHelper, AllKeysSortedByLeadingInteger) {
    const ns::Dictionary d{{"10", 1}, {"9", 1}, {"x", 1}, {"1", 1}};
    // "x" has no leading integer and comes first; the rest sort as numbers, so "9" comes before
    // "10".
    EXPECT_EQ(NSDictionaryHelper::allKeysSorted(d), (std::vector<std::string>{"x", "1", "9", "10"}));
}

TEST(CollectionHelpers, SafeArrayAndPicking) {
    using namespace NSMutableArraySafeExtensions;
    ns::Array a;
    // Trace: the absent value is skipped, giving [], then [1], then [1, null]. Inserting the
    // absent value is skipped too, and "first" then lands at index 0.
    safeAddObject(a, ns::Value());
    safeAddObject(a, ns::Value(1));
    safeAddNilObject(a);
    safeInsertObject(a, ns::Value(), 0);
    safeInsertObject(a, ns::Value("first"), 0);
    EXPECT_EQ(a, (ns::Array{"first", 1, ns::Value::null()}));
    // Index 4 is past the end of a three-element array, so the insert throws.
    EXPECT_THROW(safeInsertObject(a, ns::Value(2), 4), ns::Exception);

    const std::vector<int> numbers{1, 4, 6};
    // Returns the first match, 4, not every match.
    EXPECT_EQ(NSArrayPSLib::objectUsingPredicate(numbers, [](int n) { return n % 2 == 0; }), 4);
    EXPECT_EQ(NSArrayPSLib::objectUsingPredicate(std::vector<int>{}, [](int) { return true; }), std::nullopt);
    EXPECT_EQ(NSArrayNSArray_365Cocoa::firstObject(std::vector<int>{}), std::nullopt);
    EXPECT_TRUE(NSArrayPSLib::isEmpty(std::vector<int>{}));
}

// lstat measures the entry itself, so a link counts its own size and not its target's.
std::uint64_t lstatSize(const std::string& path) {
    struct stat s;
    EXPECT_EQ(::lstat(path.c_str(), &s), 0) << path;
    return static_cast<std::uint64_t>(s.st_size);
}

TEST(NSFileManagerSize, CountsFilesLinksAndSubfolderEntries) {
    using namespace NSFileManagerSize;
    testing_support::TempDir dir;
    // A path that does not exist reads as size 0.
    EXPECT_EQ(directorySizeAtPath(dir.file("missing")), 0u);
    EXPECT_EQ(fileSizeAtPath(dir.file("missing")), 0u);

    ::mkdir(dir.file("empty").c_str(), 0755);
    // An empty subfolder adds only its own entry's size.
    EXPECT_EQ(directorySizeAtPath(dir.path()), lstatSize(dir.file("empty")));

    ::mkdir(dir.file("sub").c_str(), 0755);
    std::ofstream(dir.file("sub/a.bin")) << std::string(1000, 'x');
    std::ofstream(dir.file("b.bin")) << std::string(77, 'y');
    // A link counts its own size, not the 1000 bytes it points at.
    ASSERT_EQ(::symlink("sub/a.bin", dir.file("link").c_str()), 0);
    // A socket is neither file nor folder: it adds nothing.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("sock");
    // The socket is bound only when the path fits in sun_path; the expected sum holds either way,
    // since a socket adds nothing.
    if (socketPath.size() < sizeof(address.sun_path)) {
        std::strcpy(address.sun_path, socketPath.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    ::close(fd);

    // The sum is both folder entries, 1000 + 77 bytes of file data, and the link's size, which is
    // the length of "sub/a.bin": 9.
    const std::uint64_t expected = lstatSize(dir.file("empty")) + lstatSize(dir.file("sub")) + 1000 + 77 +
                                   std::string("sub/a.bin").size();
    EXPECT_EQ(directorySizeAtPath(dir.path()), expected);
    // A trailing slash on the folder path gives the same sum.
    EXPECT_EQ(directorySizeAtPath(dir.path() + "/"), expected);
    EXPECT_EQ(fileSizeAtPath(dir.file("b.bin")), 77u);
    EXPECT_EQ(fileSizeAtPath(dir.file("link")), 9u);
}

}  // namespace
