// The download half of the music manager: the set of running downloads it shares with the data manager, and
// the song files in DQ_Music.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Audio/MusicManager.h"
#include "Foundation/FileManager.h"
#include "Foundation/Path.h"
#include "Foundation/Sandbox.h"
#include "support/TempDir.h"

namespace {

using Text = std::optional<std::string>;

class MusicManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ns::setHomeDirectory(home.path()); }
    testing_support::TempDir home;
};

TEST_F(MusicManagerTest, MarksAreSeenInCallOrderAndSharedWithTheDataManager) {
    auto manager = MusicManager::sharedManager();
    EXPECT_EQ(manager, MusicManager::sharedManager());
    const Text url = "http://127.0.0.1:1/media/music/song-1.mp3";

    manager->addDownloadTask(url);
    EXPECT_TRUE(manager->isDownloadTaskExist(url));
    // The data manager's downloads see the same set.
    EXPECT_TRUE(MusicDownloadTasks::shared()->isDownloadTaskExist(url));
    EXPECT_FALSE(MusicDownloadTasks::shared()->addDownloadTaskIfAbsent(url));
    manager->removeDownloadTask(url);
    EXPECT_FALSE(manager->isDownloadTaskExist(url));

    // An absent or empty URL is never marked.
    for (const Text& nothing : {Text(), Text("")}) {
        manager->addDownloadTask(nothing);
        EXPECT_FALSE(manager->isDownloadTaskExist(nothing));
        EXPECT_FALSE(MusicDownloadTasks::shared()->addDownloadTaskIfAbsent(nothing));
    }
}

TEST_F(MusicManagerTest, RacingTapsMarkAUrlOnce) {
    MusicDownloadTasks tasks;
    std::atomic<int> marked{0};
    std::vector<std::thread> taps;
    for (int i = 0; i < 8; ++i) {
        taps.emplace_back([&] {
            if (tasks.addDownloadTaskIfAbsent(std::string("http://h/a.mp3"))) ++marked;
        });
    }
    for (auto& t : taps) t.join();
    EXPECT_EQ(marked.load(), 1);
    tasks.removeDownloadTask(std::string("http://h/a.mp3"));
    EXPECT_TRUE(tasks.addDownloadTaskIfAbsent(std::string("http://h/a.mp3")));
}

TEST_F(MusicManagerTest, SongFilesAreNamedByTheUrlDigestAndReplacedWhole) {
    const std::string folder = MusicManager::musicDirectory();
    EXPECT_EQ(folder, home.path() + "/Documents/DQ/DQ_Music");
    bool isDirectory = false;
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(folder, &isDirectory) && isDirectory);

    const Text key = "http://example.invalid/song.mp3";
    const auto path = MusicManager::musicPathForKey(key);
    ASSERT_TRUE(path);
    // MD5 of the URL's bytes, lower-case hexadecimal, no extension.
    EXPECT_EQ(*path, folder + "/ef06d7d6969000a443f555a41f142b56");
    EXPECT_EQ(MusicManager::musicPathForKey(key), path);
    EXPECT_FALSE(MusicManager::musicPathForKey(Text("")));
    EXPECT_FALSE(MusicManager::musicPathForKey(std::nullopt));

    EXPECT_FALSE(MusicManager::isMusicFileExist(key));
    EXPECT_FALSE(MusicManager::saveMusicFile(key, {}));  // nothing to keep
    EXPECT_FALSE(MusicManager::isMusicFileExist(key));
    EXPECT_TRUE(MusicManager::saveMusicFile(key, ns::Data{1, 2, 3}));
    EXPECT_TRUE(MusicManager::isMusicFileExist(key));
    EXPECT_TRUE(MusicManager::saveMusicFile(key, ns::Data{9}));
    EXPECT_EQ(ns::dataWithContentsOfFile(*path), std::optional(ns::Data{9}));

    // A write that fails leaves the song as it was, not half a file or none.
    ns::testing::failNextFileWrites(1);
    EXPECT_FALSE(MusicManager::saveMusicFile(key, ns::Data{4, 5}));
    EXPECT_EQ(ns::dataWithContentsOfFile(*path), std::optional(ns::Data{9}));
    EXPECT_EQ(ns::FileManager::defaultManager().contentsOfDirectoryAtPath(folder),
              std::optional(std::vector<std::string>{"ef06d7d6969000a443f555a41f142b56"}));
}

}  // namespace
