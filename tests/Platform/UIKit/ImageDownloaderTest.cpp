/*
 * Exercises the image downloader and its memory-and-disk cache against a local demo server whose
 * replies are scripted per path and can be held behind named gates. Each test gets a fresh cache
 * in a temporary folder and a downloader over it. Tests that fetch start the server, script a
 * reply, then use spinUntil to wait for Recorder delegates or completion blocks to be called.
 * Gated replies let a test act while a transfer is in flight, to check request joining,
 * cancellation and which view load wins. The cache tests age files and send memory warning,
 * background and terminate notifications to check eviction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Render/Color.h"
#include "Render/Image.h"
#include "UIKit/ImageCache.h"
#include "UIKit/ImageDownloader.h"
#include "UIKit/ImageView.h"
#include "UIKit/ImageViewWebCache.h"
#include "UIKit/UIKitTesting.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace ui {
namespace {

using ns::testing::spinUntil;

// Encodes a solid red image of the given size as PNG at scale 1 and returns the bytes as a string,
// so tests can serve it and compare the stored file byte for byte; the join test checks the
// default 4 x 3 size after decoding.
std::string pngBytes(Size size = Size{4, 3}) {
    auto data = Image::solidColorImage(Color::redColor(), size, 1)->PNGRepresentation();
    return std::string(data->begin(), data->end());
}

// Builds a scripted server reply; a non-empty gate makes the server hold the reply until that gate
// is opened, and the empty default sends it at once.
demo::ScriptedReply reply(int status, std::string contentType, std::string body, std::string gate = {}) {
    demo::ScriptedReply r;
    r.status = status;
    r.contentType = std::move(contentType);
    r.body = std::move(body);
    r.holdUntil = std::move(gate);
    return r;
}

// Appends each success to three parallel vectors (image, url, userInfo) and each failure to its
// own vector, so tests can count callbacks and tell which request each belonged to.
class Recorder : public ImageDownloaderDelegate {
public:
    void imageDownloaderDidFinishWithImage(ImageDownloader&, const ImagePtr& image, const std::string& url,
                                           const ns::Dictionary& userInfo) override {
        images.push_back(image);
        urls.push_back(url);
        infos.push_back(userInfo);
    }
    void imageDownloaderDidFailWithError(ImageDownloader&, const std::optional<ns::Error>& error,
                                         const std::string&, const ns::Dictionary&) override {
        // The error is optional: the undecodable-data test expects no error object, while an HTTP
        // failure carries one.
        failures.push_back(error);
    }
    std::vector<ImagePtr> images;
    std::vector<std::string> urls;
    std::vector<ns::Dictionary> infos;
    std::vector<std::optional<ns::Error>> failures;
};

class ImageDownloaderTest : public ::testing::Test {
protected:
    // Each test gets its own cache under the temporary folder, so no disk state carries over; the
    // downloader is built over that cache, so it is created after it.
    void SetUp() override {
        cache = std::make_unique<ImageCache>(folder.path() + "/images");
        downloader = std::make_unique<ImageDownloader>(*cache);
    }
    // Destroys the downloader before the cache it was built over, then stops the server if this
    // test started one.
    void TearDown() override {
        downloader.reset();
        cache.reset();
        if (server) server->stop();
    }

    // Only the tests that fetch start a server, and each of them makes a request before it stops.
    void startServer() {
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.cipherKey = "12345678";
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
    }

    testing_support::TempDir folder;
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ImageCache> cache;
    std::unique_ptr<ImageDownloader> downloader;
};

// Holds the reply behind a gate so a second request arrives while the first transfer waits; both
// then share one server request and one decoded image, while each delegate gets back its own
// userInfo.
TEST_F(ImageDownloaderTest, OneDownloadServesEveryWaitingRequest) {
    startServer();
    const std::string png = pngBytes();
    server->setReply("pictures/a.png", reply(200, "image/png", png, "gate"));
    const std::string url = server->urlFor("pictures/a.png");
    auto first = std::make_shared<Recorder>(), second = std::make_shared<Recorder>();
    std::vector<bool> cachedFlags;

    downloader->downloadWithURL(url, first, 0, ns::Dictionary{{"n", 1}});
    // Waiting until the server holds the request proves the download is in flight before the
    // second call is made.
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("gate") == 1; }));
    // A request made while the download runs joins it.
    downloader->downloadWithURL(url, second, 0, ns::Dictionary{{"n", 2}},
                                [&](const ImagePtr&, bool cached) { cachedFlags.push_back(cached); });
    // Two waiting requests on one active download is what joining means here.
    ASSERT_TRUE(spinUntil([&] { return downloader->waitingRequestCount() == 2; }));
    EXPECT_EQ(downloader->activeDownloadCount(), 1u);
    server->openGate("gate");
    ASSERT_TRUE(spinUntil([&] { return first->images.size() == 1 && second->images.size() == 1; }));

    // One server request served both callers, and the very same ImagePtr reached both delegates.
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(first->images[0], second->images[0]);
    EXPECT_EQ(first->images[0]->size(), (Size{4, 3}));
    EXPECT_EQ(first->infos[0]["n"].integerValue(), 1);
    EXPECT_EQ(second->infos[0]["n"].integerValue(), 2);
    EXPECT_EQ(second->urls[0], url);
    // The joined request's completion block reports cached as false because the image came over
    // the network.
    EXPECT_EQ(cachedFlags, std::vector<bool>{false});

    // The file holds the bytes as served (a GIF keeps its frames).
    cache->waitForDiskWork();
    // The disk file is located by the URL used as key, so cachePathForKey(url) finds what the
    // downloader stored.
    auto stored = ns::dataWithContentsOfFile(cache->cachePathForKey(url));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(std::string(stored->begin(), stored->end()), png);

    // Now in memory: reported inside the call, cached, nothing requested.
    auto third = std::make_shared<Recorder>();
    // The image is now in the memory cache, so the delegate is called before downloadWithURL
    // returns; that is why the size check below needs no spinUntil.
    downloader->downloadWithURL(url, third, 0, {},
                                [&](const ImagePtr&, bool cached) { cachedFlags.push_back(cached); });
    EXPECT_EQ(third->images.size(), 1u);
    EXPECT_EQ(cachedFlags, (std::vector<bool>{false, true}));

    // Another cache over the same folder finds it on disk.
    ImageCache again(folder.path() + "/images");
    // A new cache starts with empty memory, so a hit here had to be read from the file, and the
    // server count staying at 1 shows no refetch.
    auto fromDisk = again.imageFromKey(url);
    ASSERT_NE(fromDisk, nullptr);
    EXPECT_EQ(fromDisk->size(), (Size{4, 3}));
    EXPECT_EQ(server->requestCount(), 1u);
}

// Disk paths are the cache folder plus a hex digest of the key; an empty key gives an empty path,
// and keyForURL lowercases the scheme and host in this case and returns nothing for an empty URL.
TEST_F(ImageDownloaderTest, DiskFilesAreNamedByTheMD5OfTheKey) {
    EXPECT_EQ(cache->cachePathForKey("http://example.com/a.mp3"),
              folder.path() + "/images/93dfad67e2e840fdb25d4e69a8a817b7");
    EXPECT_EQ(cache->cachePathForKey(""), "");
    // Computing a path does not create a file.
    EXPECT_FALSE(cache->diskImageExistsWithKey("http://example.com/a.mp3"));
    EXPECT_EQ(ImageDownloader::keyForURL("HTTP://Example.COM/a.png"), "http://example.com/a.png");
    EXPECT_EQ(ImageDownloader::keyForURL(""), std::nullopt);
}

// A 200 reply whose body does not decode fails with no error object and puts the URL on the
// downloader's failed list.
TEST_F(ImageDownloaderTest, DataThatIsNoPictureIsNotFetchedAgainThisRun) {
    startServer();
    server->setReply("pictures/b.png", reply(200, "image/png", "<html>not a picture</html>"));
    const std::string url = server->urlFor("pictures/b.png");
    auto recorder = std::make_shared<Recorder>();
    downloader->downloadWithURL(url, recorder);
    ASSERT_TRUE(spinUntil([&] { return recorder->failures.size() == 1; }));
    EXPECT_EQ(recorder->failures[0], std::nullopt);
    EXPECT_TRUE(downloader->isFailedURL(url));

    // Options 0: failure at once, inside the call, and nothing leaves the device.
    bool failed = false;
    downloader->downloadWithURL(url, recorder, 0, {}, {},
                                [&](const std::optional<ns::Error>& error) { failed = !error.has_value(); });
    EXPECT_TRUE(failed);
    EXPECT_EQ(recorder->failures.size(), 2u);
    EXPECT_EQ(server->requestCount(), 1u);

    // Asking to retry fetches it again.
    downloader->downloadWithURL(url, recorder, ImageDownloaderRetryFailed);
    ASSERT_TRUE(spinUntil([&] { return recorder->failures.size() == 3; }));
    EXPECT_EQ(server->requestCount(), 2u);
}

// The first queued reply is a 404 and the next a good PNG; an HTTP error fails with an error
// object but does not mark the URL failed, so a plain second call fetches again and succeeds.
TEST_F(ImageDownloaderTest, HttpErrorFailsWithAnErrorAndIsTriedAgainLater) {
    startServer();
    server->pushReply("pictures/c.png", reply(404, "text/html", "missing"));
    server->pushReply("pictures/c.png", reply(200, "image/png", pngBytes()));
    const std::string url = server->urlFor("pictures/c.png");
    auto recorder = std::make_shared<Recorder>();
    downloader->downloadWithURL(url, recorder);
    ASSERT_TRUE(spinUntil([&] { return recorder->failures.size() == 1; }));
    ASSERT_TRUE(recorder->failures[0].has_value());
    EXPECT_EQ(recorder->failures[0]->code(), -1011);
    // Unlike undecodable data, an HTTP error leaves the URL off the failed list.
    EXPECT_FALSE(downloader->isFailedURL(url));

    downloader->downloadWithURL(url, recorder);
    ASSERT_TRUE(spinUntil([&] { return recorder->images.size() == 1; }));
    EXPECT_EQ(server->requestCount(), 2u);
}

// Three delegates join one gated download: one is cancelled explicitly, one is released by the
// test, and only the kept one hears the result.
TEST_F(ImageDownloaderTest, CancelledRequestsHearNothingAndAnUnwantedDownloadStops) {
    startServer();
    server->setReply("pictures/d.png", reply(200, "image/png", pngBytes(), "gate"));
    const std::string url = server->urlFor("pictures/d.png");
    auto cancelled = std::make_shared<Recorder>(), kept = std::make_shared<Recorder>();
    auto gone = std::make_shared<Recorder>();
    downloader->downloadWithURL(url, cancelled);
    downloader->downloadWithURL(url, kept);
    downloader->downloadWithURL(url, gone);
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("gate") == 1; }));
    // Cancels by raw pointer, removing only that delegate's waiting request; the download goes on
    // for the others.
    downloader->cancelForDelegate(cancelled.get());
    std::weak_ptr<Recorder> watch = gone;
    gone.reset();
    // The delegate expires as soon as the test drops its pointer, so the downloader holds no
    // owning reference to it.
    EXPECT_TRUE(watch.expired());
    server->openGate("gate");
    ASSERT_TRUE(spinUntil([&] { return kept->images.size() == 1; }));
    // A cancelled delegate gets neither a success nor a failure callback.
    EXPECT_TRUE(cancelled->images.empty());
    EXPECT_TRUE(cancelled->failures.empty());

    // A view's next load cancels its pending one; nobody left waiting stops the transfer.
    server->setReply("pictures/e.png", reply(200, "image/png", pngBytes(), "gate2"));
    // Any shared object can own a load; its raw pointer is the key that cancelForDelegate matches.
    auto owner = std::make_shared<int>(0);
    int arrivals = 0;
    downloader->loadImage(server->urlFor("pictures/e.png"), owner, 0, {},
                          [&](const ImagePtr&, bool) { ++arrivals; }, {});
    ASSERT_TRUE(spinUntil([&] { return downloader->activeDownloadCount() == 1; }));
    // Cancelling the only waiter drops the active download count to 0 at once, without waiting for
    // the gated transfer.
    downloader->cancelForDelegate(owner.get());
    EXPECT_EQ(downloader->activeDownloadCount(), 0u);
    // d.png was decoded earlier in this test, so this load completes from memory inside the call.
    downloader->loadImage(server->urlFor("pictures/d.png"), owner, 0, {},
                          [&](const ImagePtr&, bool) { ++arrivals; }, {});
    EXPECT_EQ(arrivals, 1);  // already in memory
    // Opens gate2 so the server is not left holding that reply when it stops in teardown.
    server->openGate("gate2");
}

// No server is started, so the cache miss handler's answer is the only way this request can
// succeed.
TEST_F(ImageDownloaderTest, MissHandlerAnswersBeforeTheNetwork) {
    auto picture = Image::solidColorImage(Color::blueColor(), Size{2, 2}, 1);
    std::vector<std::string> asked;
    downloader->setCacheMissHandler([&](const std::string& key) {
        asked.push_back(key);
        return picture;
    });
    const std::string url = "http://127.0.0.1:9/pictures/f.png";
    std::optional<bool> cached;
    // An empty weak delegate is accepted; only the completion block reports here.
    downloader->downloadWithURL(url, std::weak_ptr<ImageDownloaderDelegate>(), 0, {},
                                [&](const ImagePtr& image, bool fromCache) {
                                    EXPECT_EQ(image, picture);
                                    cached = fromCache;
                                });
    ASSERT_TRUE(spinUntil([&] { return cached.has_value(); }));
    // An image supplied by the miss handler is reported as cached.
    EXPECT_TRUE(*cached);
    EXPECT_EQ(asked, std::vector<std::string>{url});
    // The handler's image is placed in the memory cache but, as the check below shows, not written
    // to disk.
    EXPECT_EQ(cache->imageFromMemoryCacheForKey(url), picture);
    cache->waitForDiskWork();
    EXPECT_FALSE(cache->diskImageExistsWithKey(url));
    EXPECT_EQ(downloader->activeDownloadCount(), 0u);
}

// Memory warnings and entering the background empty the memory cache while disk files stay;
// terminate deletes files by age, judged from their modification dates.
TEST_F(ImageDownloaderTest, MemoryGoesOnWarningsAndInTheBackgroundOldFilesAtTermination) {
    auto picture = Image::solidColorImage(Color::greenColor(), Size{2, 2}, 1);
    const std::string oldKey = "http://example.com/old.png", newKey = "http://example.com/new.png";
    cache->storeImage(picture, oldKey);
    cache->storeImage(picture, newKey);
    cache->waitForDiskWork();
    EXPECT_EQ(cache->memoryCount(), 2u);

    testing::memoryWarning();
    EXPECT_EQ(cache->memoryCount(), 0u);
    // A memory miss reloads the image from disk and puts it back in memory, so the count becomes
    // 1.
    ASSERT_NE(cache->imageFromKey(oldKey), nullptr);  // back from the folder
    EXPECT_EQ(cache->memoryCount(), 1u);
    testing::enterBackground();
    EXPECT_EQ(cache->memoryCount(), 0u);

    // Ages are set by rewriting a file's modification date to now minus days * 86400 seconds, e.g.
    // 8 days back is 691200 seconds.
    const double now = ns::Date::now().timeIntervalSince1970();
    auto age = [&](const std::string& key, double days) {
        ns::FileManager::defaultManager().setAttributes(
            ns::Dictionary{{ns::NSFileModificationDate, ns::Value(ns::Date(now - days * 86400))}},
            cache->cachePathForKey(key));
    };
    age(oldKey, 8);
    age(newKey, 6);
    // Termination removes the 8-day-old file and keeps the 6-day-old one, so the age cutoff lies
    // between them.
    testing::terminate();
    EXPECT_FALSE(cache->diskImageExistsWithKey(oldKey));
    EXPECT_TRUE(cache->diskImageExistsWithKey(newKey));

    // clearDisk removes the files but leaves the cache folder itself in place.
    cache->clearDisk();
    EXPECT_EQ(cache->diskCount(), 0u);
    bool isFolder = false;
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(cache->diskCachePath(), &isFolder));
    EXPECT_TRUE(isFolder);
}

// Uses the shared cache and shared downloader, pointing the cache at this test's folder and
// resetting both so earlier tests leave nothing in memory or in flight.
TEST_F(ImageDownloaderTest, ImageViewShowsCachedPicturesAtOnceAndFadesDownloadedOnes) {
    startServer();
    ImageCache& shared = ImageCache::sharedImageCache();
    shared.setDiskCachePath(folder.path() + "/shared");
    shared.clearMemory();
    ImageDownloader::sharedDownloader().reset();

    auto placeholder = Image::solidColorImage(Color::grayColor(), Size{1, 1}, 1);
    auto view = std::make_shared<ImageView>(Rect(0, 0, 50, 50));
    // On disk only: shown inside the call, without a fade.
    const std::string onDisk = server->urlFor("pictures/disk.png");
    // Stored, flushed to disk, then dropped from memory, so the load below has to read the file.
    shared.storeImage(Image::solidColorImage(Color::redColor(), Size{5, 5}, 1), onDisk);
    shared.waitForDiskWork();
    shared.clearMemory();
    // A disk hit sets the image during the call and adds no opacity animation.
    ImageViewWebCache::setImageWithURL(view, onDisk, placeholder);
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->size(), (Size{5, 5}));
    EXPECT_EQ(view->layer()->animationForKey("opacity"), nullptr);

    // A second load before the first arrived: only the second picture ends up shown.
    server->setReply("pictures/slow.png", reply(200, "image/png", pngBytes(Size{7, 7}), "gate"));
    server->setReply("pictures/fast.png", reply(200, "image/png", pngBytes(Size{9, 9})));
    int slowCallbacks = 0;
    // The slow reply is gated, so the view keeps the placeholder until a later load replaces this
    // one.
    ImageViewWebCache::setImageWithURL(view, server->urlFor("pictures/slow.png"), placeholder, 0,
                                       [&](const ImagePtr&, bool) { ++slowCallbacks; });
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("gate") == 1; }));
    std::optional<bool> cached;
    // A new load on the same view cancels the slow one, so the slow callback never runs even after
    // the gate opens.
    ImageViewWebCache::setImageWithURL(view, server->urlFor("pictures/fast.png"), placeholder, 0,
                                       [&](const ImagePtr&, bool fromCache) { cached = fromCache; });
    server->openGate("gate");
    ASSERT_TRUE(spinUntil([&] { return cached.has_value(); }));
    // The fast picture came from the network, so it is reported as not cached and is faded in with
    // an opacity animation.
    EXPECT_FALSE(*cached);
    EXPECT_EQ(view->image()->size(), (Size{9, 9}));
    EXPECT_NE(view->layer()->animationForKey("opacity"), nullptr);
    EXPECT_EQ(ImageDownloader::sharedDownloader().activeDownloadCount(), 0u);
    EXPECT_EQ(slowCallbacks, 0);
    // Reset again so the shared downloader carries no state into later tests.
    ImageDownloader::sharedDownloader().reset();
}

}  // namespace
}  // namespace ui
