/*
 * Tests file-system operations: atomic writes and the names of their temporary files, error
 * domains and codes, POSIX permissions, sorted listings and depth-first subpaths, and copying,
 * moving and removing trees that hold symbolic links. It also covers entry attributes, extended
 * attributes, string path helpers and the sandbox home folders. Each fixture test works in its own
 * temporary folder, and several tests list that folder to show a failed operation left nothing
 * behind. failNextFileWrites makes writes fail on purpose, so the test can check that the old file
 * survives.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Foundation/FileManager.h"
#include "Foundation/Path.h"
#include "Foundation/Sandbox.h"
#include "support/TempDir.h"

namespace {

using ns::Data;
using ns::FileManager;

FileManager& fm() {
    return FileManager::defaultManager();
}

std::string readText(const std::string& path) {
    auto data = ns::dataWithContentsOfFile(path);
    return data ? ns::stringFromData(*data) : "<none>";
}

class FileManagerTest : public ::testing::Test {
protected:
    // A fresh folder for each test; path() joins a name under it, and nested names are allowed.
    testing_support::TempDir dir;
    std::string path(const std::string& name) const { return dir.file(name); }
};

TEST_F(FileManagerTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    std::string target = path("record.plist");
    ASSERT_TRUE(ns::writeToFile(std::string_view("old contents"), target));

    // Makes the next single write fail, reported in the Cocoa domain as out of space.
    ns::testing::failNextFileWrites(1);
    ns::Error error;
    EXPECT_FALSE(ns::writeToFile(std::string_view("new contents that never land"), target, &error));
    EXPECT_EQ(error.domain(), ns::NSCocoaErrorDomain);
    EXPECT_EQ(error.code(), ns::NSFileWriteOutOfSpaceError);

    EXPECT_EQ(readText(target), "old contents");
    // Only the target remains: the hidden temporary file made for the write is gone too.
    EXPECT_EQ(fm().contentsOfDirectoryAtPath(dir.path()), std::vector<std::string>{"record.plist"});

    // The next write goes through again and replaces the file whole.
    EXPECT_TRUE(ns::writeToFile(std::string_view("new"), target));
    EXPECT_EQ(readText(target), "new");
}

// A temporary name is a dot, the target name, ".tmp-" and exactly six letters or digits. A missing
// leading dot, an empty target name, five or seven trailing characters, or a '-' among the six all
// fail.
TEST(AtomicWriteTemporaryName, IsTheHiddenTargetNameWithTheMarkAndSixLettersOnly) {
    struct Case {
        const char* name;
        bool temporary;
    };
    for (const Case& c :
         {Case{".record.plist.tmp-a1B2c3", true}, Case{".x.tmp-ZZZZZZ", true}, Case{".tmp-a1B2c3", false},
          Case{"record.plist.tmp-a1B2c3", false}, Case{".record.plist.tmp-a1B2c", false},
          Case{".record.plist.tmp-a1B2c3d", false}, Case{".record.plist.tmp-a1-2c3", false},
          Case{".record.plist", false}, Case{"", false}})
        EXPECT_EQ(ns::isAtomicWriteTemporaryName(c.name), c.temporary) << c.name;
}

TEST_F(FileManagerTest, WritesThatCannotHappenFailWithoutSideEffects) {
    ASSERT_TRUE(ns::writeToFile(std::string_view("a file"), path("plain")));
    ns::Error error;
    // The parent is a file.
    EXPECT_FALSE(ns::writeToFile(std::string_view("x"), path("plain/child"), &error));
    EXPECT_EQ(error.code(), ns::NSFileNoSuchFileError);
    // The parent is missing.
    EXPECT_FALSE(ns::writeToFile(std::string_view("x"), path("missing/child"), &error));
    EXPECT_EQ(error.code(), ns::NSFileNoSuchFileError);
    // The target is a folder with something in it: the folder survives.
    ASSERT_TRUE(fm().createDirectoryAtPath(path("folder"), false));
    ASSERT_TRUE(ns::writeToFile(std::string_view("inside"), path("folder/inner")));
    // A folder that holds entries cannot be replaced by a file; the write fails and its contents
    // are untouched.
    EXPECT_FALSE(ns::writeToFile(std::string_view("x"), path("folder"), &error));
    EXPECT_EQ(readText(path("folder/inner")), "inside");

    // The listing shows that no temporary files or extra entries were left by the failed writes.
    EXPECT_EQ(fm().contentsOfDirectoryAtPath(dir.path()), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_EQ(readText(path("plain")), "a file");
}

TEST_F(FileManagerTest, NewFilesAre0644AndReplacedFilesKeepTheirMode) {
    ASSERT_TRUE(fm().createFileAtPath(path("a"), ns::dataFromString("1")));
    // New files get mode 0644.
    EXPECT_EQ(fm().attributesOfItemAtPath(path("a"))->find(ns::NSFilePosixPermissions)->integer(), 0644);
    ASSERT_TRUE(ns::writeToFile(std::string_view("secret"), path("key"), nullptr, 0600));
    // A rewrite without a mode keeps the existing file's 0600 rather than resetting it to 0644.
    ASSERT_TRUE(ns::writeToFile(std::string_view("secret 2"), path("key")));
    EXPECT_EQ(fm().attributesOfItemAtPath(path("key"))->find(ns::NSFilePosixPermissions)->integer(), 0600);
}

TEST_F(FileManagerTest, ErrorCodes) {
    ASSERT_TRUE(ns::writeToFile(std::string_view("x"), path("file")));
    ASSERT_TRUE(ns::writeToFile(std::string_view("y"), path("other")));
    struct Case {
        const char* what;
        std::function<bool(ns::Error*)> call;
        long code;
    } cases[] = {
        {"remove missing", [&](ns::Error* e) { return fm().removeItemAtPath(path("nothing"), e); }, 4},
        {"copy missing", [&](ns::Error* e) { return fm().copyItemAtPath(path("nothing"), path("to"), e); },
         4},
        {"copy onto existing",
         [&](ns::Error* e) { return fm().copyItemAtPath(path("file"), path("other"), e); }, 516},
        {"move missing", [&](ns::Error* e) { return fm().moveItemAtPath(path("nothing"), path("to"), e); },
         4},
        {"move onto existing",
         [&](ns::Error* e) { return fm().moveItemAtPath(path("file"), path("other"), e); }, 516},
        {"folder without parent",
         [&](ns::Error* e) { return fm().createDirectoryAtPath(path("a/b/c"), false, e); }, 4},
        {"folder that exists", [&](ns::Error* e) { return fm().createDirectoryAtPath(dir.path(), false, e); },
         516},
        {"file in the way",
         [&](ns::Error* e) { return fm().createDirectoryAtPath(path("file/sub"), true, e); }, 516},
        {"list missing",
         [&](ns::Error* e) { return fm().contentsOfDirectoryAtPath(path("nothing"), e).has_value(); }, 4},
        {"attributes of missing",
         [&](ns::Error* e) { return fm().attributesOfItemAtPath(path("nothing"), e).has_value(); }, 4},
    };
    // The cases use 4 for each missing source, path or parent, and 516 where something already
    // occupies the destination.
    for (const auto& c : cases) {
        ns::Error error;
        EXPECT_FALSE(c.call(&error)) << c.what;
        EXPECT_EQ(error.domain(), ns::NSCocoaErrorDomain) << c.what;
        EXPECT_EQ(error.code(), c.code) << c.what;
    }
    // Nothing above changed the two files.
    EXPECT_EQ(readText(path("file")), "x");
    EXPECT_EQ(readText(path("other")), "y");
    EXPECT_TRUE(fm().createDirectoryAtPath(path("a/b/c"), true));
    // With intermediates allowed, an existing folder counts as success, while without them the
    // same call fails with 516.
    EXPECT_TRUE(fm().createDirectoryAtPath(path("a/b/c"), true));  // existing folder with intermediates: fine
}

TEST_F(FileManagerTest, ListingsAreInNameOrderAndTheTreeIsDepthFirst) {
    for (const char* name : {"b", "a.txt", "C", "a", "d/z", "d/y/deep", "e/x"}) {
        std::string full = path(name);
        ASSERT_TRUE(fm().createDirectoryAtPath(ns::stringByDeletingLastPathComponent(full), true));
        ASSERT_TRUE(ns::writeToFile(std::string_view(name), full));
    }
    ASSERT_EQ(::symlink("d", path("link-to-d").c_str()), 0);
    // Names sort by byte value, so uppercase C comes before a, and a before a.txt.
    EXPECT_EQ(fm().contentsOfDirectoryAtPath(dir.path()),
              (std::vector<std::string>{"C", "a", "a.txt", "b", "d", "e", "link-to-d"}));
    // Subpaths list each folder before its contents, with siblings in name order. The symbolic
    // link to d is listed but not followed.
    EXPECT_EQ(fm().subpathsOfDirectoryAtPath(dir.path()),
              (std::vector<std::string>{"C", "a", "a.txt", "b", "d", "d/y", "d/y/deep", "d/z", "e", "e/x",
                                        "link-to-d"}));
}

TEST_F(FileManagerTest, CopyMoveAndRemoveWholeTrees) {
    ASSERT_TRUE(fm().createDirectoryAtPath(path("src/inner"), true));
    ASSERT_TRUE(ns::writeToFile(std::string_view("one"), path("src/one")));
    ASSERT_TRUE(ns::writeToFile(std::string_view("two"), path("src/inner/two")));
    ASSERT_EQ(::symlink("one", path("src/link").c_str()), 0);

    ASSERT_TRUE(fm().copyItemAtPath(path("src"), path("copy")));
    EXPECT_EQ(readText(path("copy/one")), "one");
    EXPECT_EQ(readText(path("copy/inner/two")), "two");
    // The link is copied as a link rather than as a copy of its target's contents, and reading
    // through it still reaches one.
    EXPECT_EQ(*fm().attributesOfItemAtPath(path("copy/link"))->find(ns::NSFileType),
              ns::NSFileTypeSymbolicLink);
    EXPECT_EQ(readText(path("copy/link")), "one");

    ASSERT_TRUE(fm().moveItemAtPath(path("copy"), path("moved")));
    EXPECT_FALSE(fm().fileExistsAtPath(path("copy")));
    bool isDirectory = false;
    EXPECT_TRUE(fm().fileExistsAtPath(path("moved/inner"), &isDirectory));
    EXPECT_TRUE(isDirectory);

    ASSERT_TRUE(fm().removeItemAtPath(path("moved")));
    EXPECT_FALSE(fm().fileExistsAtPath(path("moved")));
    // Removing the moved tree leaves the source tree intact.
    EXPECT_TRUE(fm().fileExistsAtPath(path("src/inner/two")));
}

TEST_F(FileManagerTest, AttributesDescribeTheEntryItself) {
    ASSERT_TRUE(fm().createFileAtPath(path("five"), ns::dataFromString("12345")));
    ASSERT_TRUE(fm().createDirectoryAtPath(path("folder"), false));
    ASSERT_EQ(::symlink("a-target-name", path("link").c_str()), 0);

    auto file = fm().attributesOfItemAtPath(path("five"));
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)[ns::NSFileSize].integer(), 5);
    EXPECT_EQ((*file)[ns::NSFileType].text(), ns::NSFileTypeRegular);
    EXPECT_EQ((*fm().attributesOfItemAtPath(path("folder")))[ns::NSFileType].text(), ns::NSFileTypeDirectory);
    auto link = fm().attributesOfItemAtPath(path("link"));
    EXPECT_EQ((*link)[ns::NSFileType].text(), ns::NSFileTypeSymbolicLink);
    EXPECT_EQ((*link)[ns::NSFileSize].integer(), 13);  // the link's own size: the length of its target's name

    // A fractional modification time is kept to within a microsecond.
    ns::Date old(1400000000.5);
    ASSERT_TRUE(fm().setAttributes({{ns::NSFileModificationDate, old}}, path("five")));
    auto date = fm().attributesOfItemAtPath(path("five"))->find(ns::NSFileModificationDate)->date();
    ASSERT_TRUE(date);
    EXPECT_NEAR(date->timeIntervalSince1970(), 1400000000.5, 1e-6);
}

TEST_F(FileManagerTest, DoNotBackUpMarkIsAUserAttributeOrAPlainNo) {
    ASSERT_TRUE(fm().createDirectoryAtPath(path("DQ"), false));
    // Setting the attribute can fail on file systems without user extended attributes. In that
    // case reading it back must give nothing, not stale data.
    bool set = fm().setExtendedAttribute(path("DQ"), "com.apple.MobileBackup", Data{1});
    if (set) {
        EXPECT_EQ(fm().extendedAttribute(path("DQ"), "com.apple.MobileBackup"), Data{1});
    } else {
        EXPECT_FALSE(fm().extendedAttribute(path("DQ"), "com.apple.MobileBackup"));
    }
    // Setting an attribute on a path that does not exist fails without creating the path.
    EXPECT_FALSE(fm().setExtendedAttribute(path("missing"), "com.apple.MobileBackup", Data{1}));
    EXPECT_TRUE(fm().fileExistsAtPath(path("DQ")));
}

// Trailing slashes are ignored and doubled slashes collapse. For the root, both the last component
// and the parent are "/". A leading dot does not start an extension, and only the last extension
// is removed. Empty input gives empty output everywhere.
TEST(Path, Helpers) {
    struct Case {
        const char* path;
        const char* last;
        const char* parent;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        {"/a/b/c.txt", "c.txt", "/a/b", "txt", "/a/b/c"},
        {"/a/b/", "b", "/a", "", "/a/b"},
        {"/a", "a", "/", "", "/a"},
        {"/", "/", "/", "", "/"},
        {"name", "name", "", "", "name"},
        {"x/archive.tar.gz", "archive.tar.gz", "x", "gz", "x/archive.tar"},
        {"x/.profile", ".profile", "x", "", "x/.profile"},
        {"a//b", "b", "a", "", "a/b"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::lastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(ns::stringByDeletingLastPathComponent(c.path), c.parent) << c.path;
        EXPECT_EQ(ns::pathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(ns::stringByDeletingPathExtension(c.path), c.withoutExtension) << c.path;
    }
    // Joining drops duplicate and trailing slashes; joining onto an empty path gives the component
    // alone.
    EXPECT_EQ(ns::stringByAppendingPathComponent("/a/", "b"), "/a/b");
    EXPECT_EQ(ns::stringByAppendingPathComponent("/a", "/b/"), "/a/b");
    EXPECT_EQ(ns::stringByAppendingPathComponent("", "b"), "b");
    EXPECT_EQ(ns::stringByAppendingPathExtension("/a/b", "png"), "/a/b.png");
    // Standardizing resolves . and .. segments, and a .. at the root stays at the root.
    EXPECT_EQ(ns::stringByStandardizingPath("/a/./b/../c//d/"), "/a/c/d");
    EXPECT_EQ(ns::stringByStandardizingPath("/../x"), "/x");
}

TEST(Sandbox, HomeHoldsTheFoldersAndTildeExpands) {
    testing_support::TempDir dir;
    // The home path loses its trailing slash, and the standard folders under it are created as
    // real folders. Only the temporary directory keeps a trailing slash.
    ns::setHomeDirectory(dir.path() + "/home/");
    std::string home = dir.path() + "/home";
    EXPECT_EQ(ns::homeDirectory(), home);
    EXPECT_EQ(ns::documentsDirectory(), home + "/Documents");
    EXPECT_EQ(ns::cachesDirectory(), home + "/Library/Caches");
    EXPECT_EQ(ns::preferencesDirectory(), home + "/Library/Preferences");
    EXPECT_EQ(ns::temporaryDirectory(), home + "/tmp/");
    for (const auto& folder : {ns::documentsDirectory(), ns::cachesDirectory(), ns::preferencesDirectory(),
                               ns::temporaryDirectory()}) {
        bool isDirectory = false;
        EXPECT_TRUE(fm().fileExistsAtPath(folder, &isDirectory) && isDirectory) << folder;
    }
    // The tilde expands only at the start of a path; elsewhere it is left as written.
    EXPECT_EQ(ns::stringByExpandingTildeInPath("~/Documents/DQ"), home + "/Documents/DQ");
    EXPECT_EQ(ns::stringByExpandingTildeInPath("~"), home);
    EXPECT_EQ(ns::stringByExpandingTildeInPath("/abs/~"), "/abs/~");
}

}  // namespace
