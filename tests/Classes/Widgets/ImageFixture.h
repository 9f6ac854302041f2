#pragma once
// A process start for the image loading: a sandbox of its own, the bundle, a fresh core (its cache service
// and platform record), the shared image cache and downloader pointed at the app's folders, a key window, and
// the demo server answering picture paths the test scripts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/CoreDunMar.h"
#include "Core/ImageSetting.h"
#include "Core/Platform.h"
#include "Core/PlatformManager.h"
#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Sandbox.h"
#include "Model/CacheManager.h"
#include "Net/Reachability.h"
#include "Render/Image.h"
#include "UIKit/ImageCache.h"
#include "UIKit/ImageDownloader.h"
#include "UIKit/Window.h"
#include "Widgets/RemoteImageLoader.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace widgets_testing {

class ImageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ns::setHomeDirectory(home.path());
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.cipherKey = "12345678";
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
        core = CoreDunMar::sharedCore();
        ui::ImageDownloader::sharedDownloader().reset();
        RemoteImageLoader::install();
        ui::ImageCache::sharedImageCache().clearMemory();
        ui::ImageCache::sharedImageCache().clearDisk();
        setting = std::make_shared<ImageSetting>();
        auto record = std::make_shared<Platform>();
        record->setImageSetting(setting);
        core->platformManager()->setPlatform(record);
        allowDownloads(true);
        window = ui::Window::create({0, 0, 320, 568});
        window->makeKeyAndVisible();
    }

    void TearDown() override {
        window = nullptr;
        ui::ImageDownloader::sharedDownloader().reset();
        ui::ImageCache::sharedImageCache().waitForDiskWork();
        CacheManager::cacheIOQueue()->sync([] {});
        net::testing::setReachabilityStatus(net::ReachableViaWiFi);
        server->stop();
    }

    // On Wi-Fi with the Wi-Fi-only switch on (allowed), or on the cellular network with it (refused).
    void allowDownloads(bool allowed) {
        net::testing::setReachabilityStatus(allowed ? net::ReachableViaWiFi : net::ReachableViaWWAN);
        setting->setImageDownloadEnabled(true);
        ASSERT_EQ(RemoteImageLoader::canDownloadImages(), allowed);
    }

    // A picture of one colour the server answers at `path` (once, or always).
    std::string servePicture(const std::string& path, const ui::Color& color, bool always = true,
                             const std::string& gate = {}) {
        auto data = ui::Image::solidColorImage(color, {64, 36}, 1)->JPEGRepresentation(0.9);
        return serveBytes(path, std::string(data->begin(), data->end()), "image/jpeg", always, gate);
    }
    std::string serveBytes(const std::string& path, std::string body, std::string contentType,
                           bool always = true, const std::string& gate = {}) {
        demo::ScriptedReply reply;
        reply.contentType = std::move(contentType);
        reply.body = std::move(body);
        reply.holdUntil = gate;
        if (always)
            server->setReply(path, reply);
        else
            server->pushReply(path, reply);
        return server->urlFor(path);
    }
    std::size_t requestsFor(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : server->requests()) count += request.path == path;
        return count;
    }
    bool cachedAnywhere(const std::string& url) const {
        auto& cache = ui::ImageCache::sharedImageCache();
        cache.waitForDiskWork();
        return cache.imageFromMemoryCacheForKey(url) || cache.diskImageExistsWithKey(url);
    }

    testing_support::TempDir home;
    std::unique_ptr<demo::DemoServer> server;
    std::shared_ptr<CoreDunMar> core;
    std::shared_ptr<ImageSetting> setting;
    ui::WindowPtr window;
};

// The colour a picture shows in its middle.
inline ui::RGBA middleColour(const ui::ImagePtr& image) {
    const ui::Bitmap& bitmap = image->bitmap();
    return bitmap.pixelAt(bitmap.width() / 2, bitmap.height() / 2);
}

inline bool isReddish(const ui::ImagePtr& image) {
    return image && middleColour(image).r > 200 && middleColour(image).g < 60;
}

}  // namespace widgets_testing
