/*
 * Drives the image client against the demo server. A load first asks the shared image cache. On a
 * hit it answers at once and returns no handle. Otherwise it fetches the picture, stores the file,
 * then calls the success block on the main thread. Load records what its blocks saw. Each test
 * sets a fresh home before the server fixture starts. TearDown cancels requests and waits for
 * cache disk work before the server stops.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Core/HXImageRequestOperation.h"
#include "Core/HXImageResponseObject.h"
#include "Core/HXNetworkImageCache.h"
#include "Core/HXNewsNetworkImageClient.h"
#include "DemoServerFixture.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Sandbox.h"
#include "Foundation/Thread.h"
#include "Render/Color.h"
#include "support/TempDir.h"

namespace {

using Wrapper = HXHTTPRequestOperationWrapper;
using ns::testing::spinUntil;

// What one load's blocks saw.
struct Load {
    // The counters are atomic because the test thread polls them through spinUntil while the
    // blocks may run on another thread.
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::atomic<bool> onMainThread{false};
    ns::Value object;
    Wrapper::Ptr wrapperInBlock;
    bool fileInBlock = false;
    // True once either block has run.
    bool done() const { return successes + failures > 0; }

    // When a path is given, the block checks the disk at the moment it runs, which shows whether
    // the file was stored before the block was called.
    Wrapper::SuccessBlock success(const std::string& path = {}) {
        // The block captures this, so the Load must outlive its request. Each test keeps its Load
        // until the load is done or TearDown cancels it.
        return [this, path](const Wrapper::Ptr& wrapper, const ns::Value& value) {
            object = value;
            wrapperInBlock = wrapper;
            onMainThread = ns::isMainThread();
            if (!path.empty()) fileInBlock = HXNetworkImageCache::sharedCache().hasDiskCachedURL(path);
            ++successes;
        };
    }
    Wrapper::FailureBlock failure() {
        return [this](const Wrapper::Ptr&, const ns::Error&) { ++failures; };
    }
};

class ImageLoadingTest : public core_testing::DemoServerFixture {
protected:
    void SetUp() override {
        // The home is set first, so this test's cache files land in its own temporary folder.
        ns::setHomeDirectory(home.path());
        DemoServerFixture::SetUp();
        images = std::make_shared<HXNewsNetworkImageClient>();
        redPNG = *ui::Image::solidColorImage(ui::Color(1, 0, 0), ns::Size{5, 2})->PNGRepresentation();
        bluePNG = *ui::Image::solidColorImage(ui::Color(0, 0, 1), ns::Size{3, 3})->PNGRepresentation();
    }
    void TearDown() override {
        // Cancelling first stops blocks that capture this test's Loads from running later. Waiting
        // keeps disk work from reaching the home after it is removed.
        images->cancelAllRequests();
        HXNetworkImageCache::sharedCache().waitForDiskWork();
        DemoServerFixture::TearDown();
    }

    // Serves the bytes at the path as a picture and answers its whole URL.
    std::string serve(const std::string& path, const ns::Data& bytes, std::string holdUntil = {}) {
        demo::ScriptedReply reply;
        reply.contentType = "image/png";
        reply.body.assign(bytes.begin(), bytes.end());
        reply.holdUntil = std::move(holdUntil);
        server->setReply(path, reply);
        return server->urlFor(path);
    }

    testing_support::TempDir home;
    std::shared_ptr<HXNewsNetworkImageClient> images;
    ns::Data redPNG, bluePNG;
};

TEST_F(ImageLoadingTest, FirstLoadFetchesAndKeepsThePictureLaterLoadsAnswerAtOnce) {
    const std::string url = serve("pics/red.png", redPNG);
    Load first;
    const auto wrapper = images->loadImageFileWithPath(url, true, first.success(url), first.failure());
    ASSERT_TRUE(wrapper);
    // The handle's settings carry the original path under HXImageResponseOriginalPathKey.
    EXPECT_EQ(wrapper->settings(), (ns::Dictionary{{HXImageResponseOriginalPathKey, url}}));
    ASSERT_TRUE(spinUntil([&] { return first.done(); }));
    EXPECT_EQ(first.successes, 1);
    EXPECT_TRUE(first.onMainThread);
    EXPECT_EQ(first.wrapperInBlock, wrapper);
    const ui::ImagePtr picture = HXImageResponseObject::imageFromValue(first.object);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), (ns::Size{5, 2}));
    EXPECT_TRUE(first.fileInBlock) << "the file is written before the block runs";

    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Accept"), "image/*");
    EXPECT_EQ(requests[0].header(kHXNetworkingRequestTagHeader), "image");

    // From the cache: at once, on this thread, with no handle, as bytes or as a picture.
    Load bytes, decoded;
    // On a cache hit the call returns a null handle and runs success inside the call, so the count
    // is already 1 without spinning. false asks for raw bytes and true for a decoded picture.
    EXPECT_FALSE(images->loadImageWithPath(url, false, bytes.success(), bytes.failure()));
    EXPECT_EQ(bytes.successes, 1);
    EXPECT_EQ(bytes.wrapperInBlock, nullptr);
    EXPECT_EQ(bytes.object, ns::Value(redPNG));
    EXPECT_FALSE(images->loadImageWithPath(url, true, decoded.success(), decoded.failure()));
    EXPECT_EQ(decoded.successes, 1);
    ASSERT_TRUE(HXImageResponseObject::imageFromValue(decoded.object));
    EXPECT_EQ(HXImageResponseObject::imageFromValue(decoded.object)->size(), (ns::Size{5, 2}));
    // Both answers came from the cache, so the server saw no second request.
    EXPECT_EQ(server->requestCount(), 1u);
}

TEST_F(ImageLoadingTest, WhatIsKeptAndWhatFails) {
    const ns::Data junk = ns::dataFromString("no picture here");
    struct Case {
        const char* name;
        int status;
        ns::Data body;
        bool encodeAsImage;
        bool succeeds;
        ns::Value object;
        bool cached;
    };
    // A body that is no picture is kept and handed back when bytes are asked for. When a picture
    // is asked for, success still runs, with an empty value, and nothing is stored. A 404 fails
    // and stores nothing.
    const Case cases[] = {
        {"bytes as they came", 200, redPNG, false, true, ns::Value(redPNG), true},
        {"bytes that are no picture, as bytes", 200, junk, false, true, ns::Value(junk), true},
        {"bytes that are no picture, as a picture", 200, junk, true, true, ns::Value(), false},
        {"not found", 404, redPNG, true, false, ns::Value(), false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "pics/case" + std::to_string(index++) + ".png";
        demo::ScriptedReply reply;
        reply.status = c.status;
        reply.contentType = "image/png";
        reply.body.assign(c.body.begin(), c.body.end());
        server->setReply(path, reply);
        const std::string url = server->urlFor(path);
        Load load;
        images->loadImageFileWithPath(url, c.encodeAsImage, load.success(), load.failure());
        ASSERT_TRUE(spinUntil([&] { return load.done(); }));
        EXPECT_EQ(load.successes, c.succeeds ? 1 : 0);
        EXPECT_EQ(load.object, c.object);
        EXPECT_EQ(HXNetworkImageCache::sharedCache().hasDiskCachedURL(url), c.cached);
    }
    Load none;
    // An empty path returns no handle and calls neither block.
    EXPECT_FALSE(images->loadImageWithPath("", true, none.success(), none.failure()));
    EXPECT_FALSE(none.done());
}

// A kept file that no longer reads as a picture must not swallow the load: the picture is fetched again.
TEST_F(ImageLoadingTest, DamagedCachedFileIsFetchedAgain) {
    const std::string url = serve("pics/red.png", redPNG);
    HXNetworkImageCache& cache = HXNetworkImageCache::sharedCache();
    // The stored file cannot decode, so it must not count as a cache hit.
    cache.storeImageData(ns::dataFromString("damaged"), url, true);
    Load load;
    const auto wrapper = images->loadImageFileWithPath(url, true, load.success(), load.failure());
    ASSERT_TRUE(wrapper);
    ASSERT_TRUE(spinUntil([&] { return load.done(); }));
    ASSERT_TRUE(HXImageResponseObject::imageFromValue(load.object));
    // Exactly one request shows that the damaged file led to a fetch and was not answered from the
    // cache.
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(cache.imageDataFromURL(url), redPNG) << "the damaged file was replaced by the picture";
}

TEST_F(ImageLoadingTest, HandleLoadsAnotherPictureInsteadOfItsOwn) {
    // The held reply waits at the gate, so the first load is still in flight when the handle is
    // pointed elsewhere.
    const std::string held = serve("pics/held.png", redPNG, "gate");
    const std::string blue = serve("pics/blue.png", bluePNG);
    Load load;
    const auto wrapper = images->loadImageWithPath(held, true, load.success(), load.failure());
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("gate") == 1; }));

    // Reusing the handle drops its current request and starts one for blue. The request URL
    // changes at once.
    wrapper->loadImageWithPath(blue, true);
    EXPECT_EQ(wrapper->request().URL(), blue);
    ASSERT_TRUE(spinUntil([&] { return load.done(); }));
    // The held reply is released only after blue finished. successes staying 1 shows that the
    // cancelled load's block never ran.
    server->openGate("gate");
    ns::testing::runUntilIdle();
    EXPECT_EQ(load.successes, 1) << "the first load was cancelled";
    ASSERT_TRUE(HXImageResponseObject::imageFromValue(load.object));
    EXPECT_EQ(HXImageResponseObject::imageFromValue(load.object)->size(), (ns::Size{3, 3}));

    // A cached picture reaches the handle later, on the main queue, not inside the call.
    HXNetworkImageCache::sharedCache().waitForDiskWork();  // the store after a plain load is not waited for
    // With the file present, the call itself does not run success: the count stays 1 until the
    // main queue runs, then becomes 2.
    wrapper->loadImageFileWithPath(blue, false);
    EXPECT_EQ(load.successes, 1);
    ns::testing::runUntilIdle();
    EXPECT_EQ(load.successes, 2);
    EXPECT_TRUE(load.onMainThread);
    EXPECT_EQ(load.object, ns::Value(bluePNG));
    // Two requests in all, held and blue; the cached reload made none.
    EXPECT_EQ(server->requestCount(), 2u);
}

TEST_F(ImageLoadingTest, CompletionFormAndCacheQuery) {
    const std::string url = serve("pics/red.png", redPNG);
    std::atomic<int> calls{0};
    ns::Value object;
    std::optional<ns::Error> error;
    images->loadImageWithPath(
        url, false, [&](const Wrapper::Ptr&, const ns::Value& value, const std::optional<ns::Error>& e) {
            object = value;
            error = e;
            ++calls;
        });
    ASSERT_TRUE(spinUntil([&] { return calls > 0; }));
    EXPECT_EQ(object, ns::Value(redPNG));
    EXPECT_FALSE(error);
    HXNetworkImageCache::sharedCache().waitForDiskWork();
    // Asking with false gives back the stored bytes. A URL that differs only in its query is a
    // separate key and finds nothing.
    EXPECT_EQ(images->cachedImageResponseObjectOfPath(url, false), ns::Value(redPNG));
    EXPECT_TRUE(images->cachedImageResponseObjectOfPath(url + "?other", true).isMissing());
}

}  // namespace
