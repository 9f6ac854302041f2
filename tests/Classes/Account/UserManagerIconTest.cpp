// The current user's avatar picture: from the image cache when it holds it, else downloaded once and
// announced by "UserManagerDidGetUserIconImage"; reports for anything else announce nothing.

#include <gtest/gtest.h>

#include "Account/UserManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "UIKit/ImageCache.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace {

using ns::testing::spinUntil;

// Each test gets a temporary home with the disk image cache inside it, a reset shared downloader,
// and a demo server that answers the avatar path with an 8×8 red PNG. A fresh manager's user
// points at that URL, and an observer counts UserManagerDidGetUserIconImage posts in heard.
class UserManagerIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::setHomeDirectory(home.path());
        ui::ImageCache::sharedImageCache().setDiskCachePath(home.path() + "/images");
        ui::ImageDownloader::sharedDownloader().reset();
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.cipherKey = "12345678";
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
        avatar = server->urlFor("avatar/user-10001.png");
        auto png = ui::Image::solidColorImage(ui::Color::redColor(), {8, 8}, 1)->PNGRepresentation();
        demo::ScriptedReply reply;
        reply.contentType = "image/png";
        // The PNG bytes are copied into the scripted reply body served for the avatar path.
        reply.body.assign(png->begin(), png->end());
        server->setReply("avatar/user-10001.png", reply);

        auto user = std::make_shared<User>();
        user->setUserId("10001");
        user->setAvatar(avatar);
        manager->setUser(user);
        // The observer token is kept so TearDown can remove the observer, whose block captures
        // this.
        announcements = ns::NotificationCenter::defaultCenter().addObserverForName(
            UserManagerDidGetUserIconImage, nullptr, nullptr, [this](const ns::Notification&) { ++heard; });
    }
    // TearDown removes the observer first so no late post touches a finished fixture. It then
    // resets the downloader, waits for disk cache work, and empties the memory cache, so the next
    // test starts with nothing cached.
    void TearDown() override {
        ns::NotificationCenter::defaultCenter().removeObserver(announcements);
        ui::ImageDownloader::sharedDownloader().reset();
        ui::ImageCache::sharedImageCache().waitForDiskWork();
        ui::ImageCache::sharedImageCache().clearMemory();
        server->stop();
    }

    testing_support::TempDir home;
    std::unique_ptr<demo::DemoServer> server;
    std::shared_ptr<UserManager> manager = std::make_shared<UserManager>();
    std::string avatar;
    ns::NotificationCenter::ObserverToken announcements;
    int heard = 0;
};

TEST_F(UserManagerIconTest, MissingAvatarIsDownloadedOnceAndAnnounced) {
    // With nothing cached, the first call answers null and starts the download. After the
    // announcement the cache holds the picture, and the server has seen exactly one request.
    EXPECT_FALSE(manager->iconImage());
    ASSERT_TRUE(spinUntil([&] { return heard == 1; }));
    ASSERT_TRUE(manager->iconImage()) << "the arrival is in the cache now";
    EXPECT_EQ(server->requestCount(), 1u);
}

TEST_F(UserManagerIconTest, AvatarInMemoryOnlyIsAnsweredWithoutADownload) {
    ui::ImageCache::sharedImageCache().storeImage(
        ui::Image::solidColorImage(ui::Color::redColor(), {8, 8}, 1), avatar, false);
    // A picture already held in the cache under the avatar URL is answered at once: no request is
    // made and nothing is announced.
    EXPECT_TRUE(manager->iconImage());
    ns::testing::runUntilIdle();
    EXPECT_EQ(server->requestCount(), 0u);
    EXPECT_EQ(heard, 0);
}

TEST_F(UserManagerIconTest, OnlyAPictureOfTheCurrentAvatarIsAnnounced) {
    auto picture = ui::Image::solidColorImage(ui::Color::redColor(), {8, 8}, 1);
    auto& downloader = ui::ImageDownloader::sharedDownloader();
    // The download callback is driven by hand. A picture for another user's URL is ignored, and so
    // is a null image for the right URL. Only a picture for the current avatar URL raises heard to
    // 1.
    manager->imageDownloaderDidFinishWithImage(downloader, picture, server->urlFor("avatar/user-10002.png"),
                                               {});
    manager->imageDownloaderDidFinishWithImage(downloader, nullptr, avatar, {});
    EXPECT_EQ(heard, 0);
    manager->imageDownloaderDidFinishWithImage(downloader, picture, avatar, {});
    EXPECT_EQ(heard, 1);

    // With no user there is no avatar URL, so iconImage answers null and no request is made.
    manager->setUser(nullptr);  // logged out: nothing to fetch
    EXPECT_FALSE(manager->iconImage());
    ns::testing::runUntilIdle();
    EXPECT_EQ(server->requestCount(), 0u);
}

}  // namespace
