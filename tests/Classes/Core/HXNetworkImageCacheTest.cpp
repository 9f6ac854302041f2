/*
 * Checks the two-level image cache. One level is in memory, with a cost limit and a count limit.
 * The other is files in a named folder under the temporary directory, one per URL. The fixture
 * sets the home before the cache member is built, because members start in declaration order and
 * the cache makes its folder in its constructor. Disk writes and removals run as background work,
 * so tests call waitForDiskWork before looking at files. TearDown waits too, so queued work ends
 * while the temporary home still exists.
 */
#include <gtest/gtest.h>

#include "Core/HXNetworkImageCache.h"
#include "Foundation/Date.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Render/Color.h"
#include "UIKit/Application.h"
#include "support/TempDir.h"

namespace {

class HXNetworkImageCacheTest : public ::testing::Test {
protected:
    // The home member is destroyed after TearDown returns, so waiting here lets pending disk work
    // finish inside a folder that still exists.
    void TearDown() override { cache.waitForDiskWork(); }

    static ns::Data png(const ui::Color& color) {
        // A solid 4 by 3 picture encoded as PNG, so that different colours give different bytes
        // and stores can be told apart.
        return *ui::Image::solidColorImage(color, ns::Size{4, 3})->PNGRepresentation();
    }
    std::optional<ns::Data> fileOf(const std::string& stored) const {
        // Reads the file the cache would use for that key; the result is nullopt when no file is
        // there.
        return ns::dataWithContentsOfFile(cache.cachePathForURL(stored));
    }

    testing_support::TempDir home;
    // The cache makes its folder when made, so the home comes first.
    const bool homeSet = (ns::setHomeDirectory(home.path()), true);
    HXNetworkImageCache cache{"TestImageCache"};
    const std::string url = "http://pics.example/a.png";
};

TEST_F(HXNetworkImageCacheTest, FilesAreNamedByTheUrlsDigestInTheTemporaryFolder) {
    EXPECT_EQ(cache.cachePathForURL(url),
              ns::temporaryDirectory() + "TestImageCache/febeea76e2ae387509e9b3eb61d51872");
    EXPECT_TRUE(
        ns::FileManager::defaultManager().fileExistsAtPath(ns::temporaryDirectory() + "TestImageCache"));
    // A cache built without a name uses the HXImageCache folder.
    EXPECT_EQ(HXNetworkImageCache().cacheDirectory(), ns::temporaryDirectory() + "HXImageCache");
}

TEST_F(HXNetworkImageCacheTest, TheFirstStoreUnderAUrlStays) {
    const ns::Data red = png(ui::Color(1, 0, 0)), blue = png(ui::Color(0, 0, 1));
    // Storing blue under the same URL leaves red in place: a store never replaces a file that
    // already exists.
    cache.storeImageData(red, url, true);
    cache.storeImageData(blue, url, true);
    EXPECT_EQ(fileOf(url), red);
    EXPECT_EQ(cache.imageDataFromURL(url), red);
    const ui::ImagePtr image = cache.imageFromURL(url);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ns::Size{4, 3}));
    // Nothing fills the memory level: every answer came from the file.
    EXPECT_FALSE(cache.hasMemoryCachedURL(url));
    EXPECT_TRUE(cache.hasDiskCachedURL(url));
    EXPECT_TRUE(cache.hasCachedURL(url));
}

TEST_F(HXNetworkImageCacheTest, WhatAStoreWrites) {
    struct Case {
        const char* name;
        ui::ImagePtr image;
        std::optional<ns::Data> data;
        bool written;
    };
    const ns::Data bytes = png(ui::Color(0, 1, 0));
    const ui::ImagePtr picture = ui::Image::imageWithData(bytes);
    const Case cases[] = {
        {"picture and bytes: the bytes", picture, bytes, true},
        {"picture alone: its JPEG", picture, std::nullopt, true},
        {"bytes alone", nullptr, bytes, true},
        {"empty bytes alone", nullptr, ns::Data{}, false},
        {"neither", nullptr, std::nullopt, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = url + std::to_string(index++);
        // Each case uses its own key (url plus its index), so no case meets the first-store-stays
        // rule.
        cache.storeImage(c.image, c.data, key, true);
        const auto file = fileOf(key);
        EXPECT_EQ(file.has_value(), c.written);
        if (!file) continue;
        // Bytes that were given are written unchanged. For a picture alone, only the decoded size
        // is checked, because the cache itself produces the JPEG bytes.
        if (c.data) {
            EXPECT_EQ(*file, *c.data);
        }
        ASSERT_TRUE(cache.imageFromURL(key)) << "the file decodes back";
        EXPECT_EQ(cache.imageFromURL(key)->size(), picture->size());
    }
    // An empty URL stores nothing, and a lookup under it finds nothing.
    cache.storeImageData(bytes, "", true);
    EXPECT_FALSE(cache.hasCachedURL(""));
    EXPECT_FALSE(cache.imageFromURL(""));
}

TEST_F(HXNetworkImageCacheTest, DamagedFileIsAnsweredAsNothingAndRemoved) {
    // Writing text straight to the cache path gives a file that cannot decode as a picture.
    ASSERT_TRUE(ns::writeToFile(std::string_view("not a picture"), cache.cachePathForURL(url)));
    EXPECT_FALSE(cache.imageFromURL(url));
    // The damaged file is removed as background disk work, so the test waits before checking.
    cache.waitForDiskWork();
    EXPECT_FALSE(cache.hasDiskCachedURL(url));
}

TEST_F(HXNetworkImageCacheTest, RemovingAndClearing) {
    cache.storeImageData(png(ui::Color(1, 0, 0)), url, true);
    cache.storeImageData(png(ui::Color(1, 0, 0)), url + "2", true);
    cache.removeImageForURL(url);
    cache.waitForDiskWork();
    EXPECT_FALSE(cache.hasCachedURL(url));
    EXPECT_TRUE(cache.hasCachedURL(url + "2"));
    // Clearing deletes every file, and the check below shows the folder is made again, empty.
    cache.clearCache();
    cache.waitForDiskWork();
    EXPECT_FALSE(cache.hasCachedURL(url + "2"));
    EXPECT_EQ(ns::FileManager::defaultManager().contentsOfDirectoryAtPath(cache.cacheDirectory()),
              std::vector<std::string>{})
        << "the folder is there again, empty";
}

TEST_F(HXNetworkImageCacheTest, TerminationRemovesFilesAWeekOldOrOlder) {
    // The manual clock fixes "now" at 1.7e9 seconds after 1970, so each age below is exact.
    ns::testing::manualClock().setNow(1.7e9);
    const double now = ns::Date::now().timeIntervalSince1970();
    struct Case {
        std::string url;
        double age;
        bool kept;
    };
    const Case cases[] = {
        {"http://x/fresh", 0, true},
        {"http://x/almost", HXNetworkImageCache::kMaxCacheAge - 1, true},
        {"http://x/exactly", HXNetworkImageCache::kMaxCacheAge, false},
        {"http://x/old", 30 * 86400, false},
    };
    for (const Case& c : cases) {
        cache.storeImageData(ns::Data{1, 2, 3}, c.url, true);
        // The modification date is set back after the store, so each file's age is measured from
        // now minus c.age.
        ASSERT_TRUE(ns::FileManager::defaultManager().setAttributes(
            {{ns::NSFileModificationDate, ns::Value(ns::Date::dateWithTimeIntervalSince1970(now - c.age))}},
            cache.cachePathForURL(c.url)));
    }
    // The checks follow without waitForDiskWork, so the sweep triggered by this notification has
    // finished when post returns.
    ns::NotificationCenter::defaultCenter().post(ui::UIApplicationWillTerminateNotification);
    for (const Case& c : cases) EXPECT_EQ(cache.hasDiskCachedURL(c.url), c.kept) << c.url;
}

TEST_F(HXNetworkImageCacheTest, MemoryLevelKeepsWithinItsCostAndCountLimits) {
    auto& memory = cache.memoryCache();
    // The cost limit is 10 MiB and the count limit is 200 entries.
    EXPECT_EQ(memory.totalCostLimit(), 10u * 1024 * 1024);
    EXPECT_EQ(memory.countLimit(), 200u);
    EXPECT_FALSE(cache.hasMemoryCachedURL(url));  // nothing of the cache fills it

    // The count limit: the least recently used entry goes first.
    for (int i = 0; i < 200; ++i) memory.setObject("u" + std::to_string(i), ns::Data{1}, 1);
    // Reading u0 marks it as recently used, so u1 becomes the oldest entry. Adding u200 makes 201
    // entries and evicts u1.
    EXPECT_TRUE(memory.objectForKey("u0"));  // now the most recently used
    memory.setObject("u200", ns::Data{1}, 1);
    EXPECT_EQ(memory.count(), 200u);
    EXPECT_TRUE(memory.contains("u0"));
    EXPECT_FALSE(memory.contains("u1"));

    // The cost limit: an entry of 6 MiB after one of 5 MiB leaves room for it alone.
    const std::size_t mebibyte = 1024 * 1024;
    memory.removeAllObjects();
    memory.setObject("five", ns::Data{5}, 5 * mebibyte);
    // Five plus six MiB is 11 MiB, which is over the 10 MiB limit, so the older five is evicted
    // and 6 MiB remains.
    memory.setObject("six", ns::Data{6}, 6 * mebibyte);
    EXPECT_FALSE(memory.contains("five"));
    EXPECT_EQ(memory.totalCost(), 6 * mebibyte);
    memory.setObject("huge", ns::Data{9}, 11 * mebibyte);  // over the limit by itself: not kept
    EXPECT_FALSE(memory.contains("huge"));
    EXPECT_TRUE(memory.contains("six"));

    // What the memory level holds is answered before the files, and emptied with it.
    memory.setObject(url, ns::Data{1, 2, 3}, 3);
    EXPECT_TRUE(cache.hasMemoryCachedURL(url));
    EXPECT_EQ(cache.imageDataFromURL(url), (ns::Data{1, 2, 3}));
    cache.clearMemory();
    EXPECT_EQ(memory.count(), 0u);
    EXPECT_EQ(memory.totalCost(), 0u);
}

}  // namespace
