// Remote pictures into image views under the download rule: what the rule lets through on Wi-Fi and the
// cellular network, cached pictures at once and unfaded, downloads faded in, the callback load, the channel
// pictures, refused downloads, and data that is no picture.

#include <gtest/gtest.h>

#include "Foundation/FileManager.h"
#include "Foundation/WorkInFlight.h"
#include "ImageFixture.h"
#include "Model/CacheManager.h"
#include "UIKit/Animation.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"
#include "UIKit/Layer.h"
#include "Widgets/RemoteImageCache.h"
#include "Widgets/UIButtonNewsSetting.h"
#include "Widgets/UIImageViewNewsSetting.h"

namespace {

using ns::testing::spinUntil;
using widgets_testing::isReddish;

// These tests route remote pictures into image views and buttons through UIImageViewNewsSetting,
// UIButtonNewsSetting, RemoteImageLoader and RemoteImageCache, using the fixture's demo server,
// the shared image cache and the core's cache manager. ImageLoadingTest adds a 100x60 image view
// in the window, a grey placeholder, and putOnDisk, which leaves a picture on disk only. Each test
// sets the network and the Wi-Fi-only switch, serves or pre-stores pictures, and loads them. It
// then spins or runs the run loop and checks the image shown, the fade, the callbacks and how many
// requests the server received. ButtonImageLoadingTest adds custom buttons and a black selected
// placeholder.
class ImageLoadingTest : public widgets_testing::ImageFixture {
protected:
    std::shared_ptr<ui::ImageView> makeView() {
        auto view = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 100, 60});
        window->addSubview(view);
        return view;
    }
    // The picture as if an earlier run had downloaded it: on disk only.
    void putOnDisk(const std::string& url, const ui::Color& color) {
        auto& cache = ui::ImageCache::sharedImageCache();
        cache.storeImage(ui::Image::solidColorImage(color, {64, 36}, 1), url, true);
        // The disk write is waited for before the memory copy is removed, so the picture can be
        // found on disk only afterwards.
        cache.waitForDiskWork();
        cache.removeImageForKey(url, false);
    }
    const ui::ImagePtr placeholder = ui::Image::solidColorImage(ui::Color::grayColor(), {10, 10}, 1);
};

TEST_F(ImageLoadingTest, TheRuleDecidesWhetherAMissingPictureIsFetched) {
    struct Case {
        const char* what;
        long network;
        bool wifiOnly;
        bool fetched;
    };
    // The Wi-Fi-only switch blocks downloads only on the cellular network; the other two
    // combinations fetch.
    const Case cases[] = {
        {"Wi-Fi, Wi-Fi only", net::ReachableViaWiFi, true, true},
        {"cellular, Wi-Fi only", net::ReachableViaWWAN, true, false},
        {"cellular, any network", net::ReachableViaWWAN, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own path, so requestsFor counts the requests of that case alone.
        const std::string path = "pictures/rule-" + std::to_string(n++) + ".jpg";
        const std::string url = servePicture(path, ui::Color::redColor());
        net::testing::setReachabilityStatus(c.network);
        setting->setImageDownloadEnabled(c.wifiOnly);
        auto view = makeView();
        UIImageViewNewsSetting::setImageWithUrl(view, url, placeholder);
        // The placeholder is shown at once, before any transfer starts.
        EXPECT_EQ(view->image(), placeholder) << c.what;
        if (c.fetched) {
            ASSERT_TRUE(spinUntil([&] { return view->image() != placeholder; })) << c.what;
            EXPECT_TRUE(isReddish(view->image())) << c.what;
            // The fade-in is an opacity animation of half a second.
            auto fade = view->layer()->animationForKey("opacity");
            ASSERT_TRUE(fade) << c.what << ": a downloaded picture fades in";
            EXPECT_DOUBLE_EQ(fade->duration(), 0.5);
        } else {
            // The row asks again each time it is drawn; still nothing leaves the device.
            for (int again = 0; again < 3; ++again)
                UIImageViewNewsSetting::setImageWithUrl(view, url, placeholder);
            ns::testing::runUntilIdle();
            EXPECT_EQ(view->image(), placeholder) << c.what;
        }
        // A fetched picture is requested exactly once, and a refused one is never requested, even
        // after four calls.
        EXPECT_EQ(requestsFor(path), c.fetched ? 1u : 0u) << c.what;
    }
}

TEST_F(ImageLoadingTest, APictureOnDiskShowsAtOnceWithoutFadeOrRequestWhateverTheRule) {
    for (bool allowed : {true, false}) {
        allowDownloads(allowed);
        // Two different addresses keep the second round from finding the first round's picture,
        // which is already in memory.
        const std::string url = server->urlFor(allowed ? "pictures/disk-a.jpg" : "pictures/disk-b.jpg");
        putOnDisk(url, ui::Color::redColor());
        auto view = makeView();
        UIImageViewNewsSetting::setImageWithUrl(view, url, placeholder);
        // The picture comes from disk synchronously, so it is on the view without any spinning.
        EXPECT_TRUE(isReddish(view->image())) << allowed;
        EXPECT_FALSE(view->layer()->animationForKey("opacity")) << allowed;
        EXPECT_TRUE(ui::ImageCache::sharedImageCache().imageFromMemoryCacheForKey(url))
            << "kept in memory now";
    }
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(ImageLoadingTest, CallbackLoadWhileDownloadsAreRefused) {
    allowDownloads(false);
    const std::string cachedURL = server->urlFor("pictures/cached.jpg");
    putOnDisk(cachedURL, ui::Color::redColor());
    auto view = makeView();
    view->setImage(placeholder);

    std::vector<std::string> heard;
    auto success = [&](const ui::ImagePtr& image, bool cached) {
        heard.push_back(std::string("success") + (cached ? " cached" : "") +
                        (isReddish(image) ? " red" : ""));
    };
    auto failure = [&](const std::optional<ns::Error>& error) {
        heard.push_back(error ? "failure with error" : "failure");
    };
    // The cached disk picture reaches success with the cached flag set, but the view keeps the
    // placeholder.
    UIImageViewNewsSetting::setImageWithUrl(view, cachedURL, placeholder, success, failure);
    EXPECT_EQ(view->image(), placeholder) << "the callback shows it, not the load";
    UIImageViewNewsSetting::setImageWithUrl(view, server->urlFor("pictures/nowhere.jpg"), placeholder,
                                            success, failure);
    UIImageViewNewsSetting::setImageWithUrl(view, std::nullopt, placeholder, success, failure);
    // Callbacks run synchronously and in call order; an unfetched address and a missing address
    // each give a failure with no error.
    EXPECT_EQ(heard, (std::vector<std::string>{"success cached red", "failure", "failure"}));
    EXPECT_EQ(server->requestCount(), 0u);

    // Allowed and without an address: the placeholder, and neither callback.
    allowDownloads(true);
    heard.clear();
    UIImageViewNewsSetting::setImageWithUrl(view, std::nullopt, placeholder, success, failure);
    ns::testing::runUntilIdle();
    // With downloads allowed, a missing address calls neither callback, even after the run loop
    // has drained.
    EXPECT_TRUE(heard.empty());
}

TEST_F(ImageLoadingTest, OfTwoLoadsInQuickSuccessionOnlyTheSecondShows) {
    const std::string slow = servePicture("pictures/slow.jpg", ui::Color::blueColor(), true, "slow");
    const std::string fast = servePicture("pictures/fast.jpg", ui::Color::redColor());
    auto view = makeView();
    int firstHeard = 0;
    UIImageViewNewsSetting::setImageWithUrl(
        view, slow, placeholder, [&](const ui::ImagePtr&, bool) { ++firstHeard; }, nullptr);
    UIImageViewNewsSetting::setImageWithUrl(view, fast, placeholder);
    // The fast picture shows first, while the slow one is still held at its gate.
    ASSERT_TRUE(spinUntil([&] { return isReddish(view->image()); }));
    server->openGate("slow");
    // The slow transfer has ended, however far it got, and whatever it handed to main has run.
    ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    EXPECT_TRUE(isReddish(view->image()));
    // The first load's success never runs, although its transfer ends later; the newer load
    // replaces it.
    EXPECT_EQ(firstHeard, 0);
}

TEST_F(ImageLoadingTest, DataThatIsNoPictureKeepsThePlaceholderCachesNothingAndFailsAtOnceLaterOn) {
    auto jpeg = ui::Image::solidColorImage(ui::Color::redColor(), {64, 36}, 1)->JPEGRepresentation(0.9);
    auto oversized =
        ns::FileManager::defaultManager().contentsAtPath(DQ_FIXTURES_DIR "/images/oversized-header.png");
    ASSERT_TRUE(oversized);
    struct Case {
        const char* what;
        std::string body;
        const char* type;
    };
    // The four bodies are served under picture content types, except the HTML page. None of them
    // decodes: markup, a JPEG cut to a third, nothing at all, and a PNG whose header claims 20000
    // x 20000.
    const Case cases[] = {
        {"an HTML page", "<html><body>请先登录</body></html>", "text/html"},
        {"a truncated JPEG", std::string(jpeg->begin(), jpeg->begin() + long(jpeg->size() / 3)),
         "image/jpeg"},
        {"zero bytes", "", "image/jpeg"},
        {"a 20000 x 20000 PNG header", std::string(oversized->begin(), oversized->end()), "image/png"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "pictures/bad-" + std::to_string(n++);
        const std::string url = serveBytes(path, c.body, c.type);
        auto view = makeView();
        int failures = 0;
        bool failedWithoutError = false;
        auto failure = [&](const std::optional<ns::Error>& error) {
            ++failures;
            failedWithoutError = !error;
        };
        UIImageViewNewsSetting::setImageWithUrl(view, url, placeholder, nullptr, failure);
        // The first failure arrives asynchronously and without an error, the placeholder stays,
        // and nothing is cached under the address.
        ASSERT_TRUE(spinUntil([&] { return failures == 1; })) << c.what;
        EXPECT_TRUE(failedWithoutError) << c.what;
        EXPECT_EQ(view->image(), placeholder) << c.what;
        EXPECT_FALSE(cachedAnywhere(url)) << c.what;

        // Not fetched again this run, and the failure is reported at once, so a waiting spinner stops.
        UIImageViewNewsSetting::setImageWithUrl(view, url, placeholder, nullptr, failure);
        // The second attempt fails synchronously, taking the count from 1 to 2, with no new
        // request.
        EXPECT_EQ(failures, 2) << c.what;
        EXPECT_EQ(requestsFor(path), 1u) << c.what;
    }
}

TEST_F(ImageLoadingTest, AChannelPictureAnswersAMissWithoutADownload) {
    const std::string url = server->urlFor("pictures/channel.png");
    auto png = ui::Image::solidColorImage(ui::Color::redColor(), {20, 20}, 1)->PNGRepresentation();
    // The picture is stored through the core's cache manager. The empty sync on its IO queue
    // returns only after the queued write has run.
    cacheManagerOf(*core)->saveImageToDisk(*png, url);
    CacheManager::cacheIOQueue()->sync([] {});

    auto view = makeView();
    std::optional<bool> cachedFlag;
    UIImageViewNewsSetting::setImageWithUrl(
        view, url, placeholder, [&](const ui::ImagePtr&, bool cached) { cachedFlag = cached; }, nullptr);
    ASSERT_TRUE(spinUntil([&] { return cachedFlag.has_value(); }));
    // The success reports the picture as cached, though it came from the channel store and not
    // from the image cache.
    EXPECT_TRUE(*cachedFlag);
    EXPECT_TRUE(isReddish(view->image()));
    EXPECT_EQ(server->requestCount(), 0u);
    auto& cache = ui::ImageCache::sharedImageCache();
    cache.waitForDiskWork();
    EXPECT_TRUE(cache.imageFromMemoryCacheForKey(url)) << "kept in memory";
    // The picture is promoted to memory but not copied to disk, so the two stores stay separate.
    EXPECT_FALSE(cache.diskImageExistsWithKey(url)) << "but not copied to the image folder";
}

TEST_F(ImageLoadingTest, SaveToChannelLoadStoresTheArrivalAmongTheChannelPictures) {
    const std::string url = servePicture("pictures/tab.jpg", ui::Color::redColor());
    auto view = makeView();
    // Passing true keeps the downloaded picture among the channel pictures as well.
    UIImageViewNewsSetting::setImageWithURL(view, url, placeholder, true);
    ASSERT_TRUE(spinUntil([&] { return isReddish(view->image()); }));
    CacheManager::cacheIOQueue()->sync([] {});
    EXPECT_TRUE(cacheManagerOf(*core)->isImageExistOnDiskForNameKey(url));

    // Next time it comes from there, with its highlighted picture, whatever the rule.
    allowDownloads(false);
    auto highlighted = ui::Image::solidColorImage(ui::Color::blueColor(), {20, 20}, 1)->PNGRepresentation();
    // The highlighted picture is stored under the address with "_HL" appended, which the second
    // load picks up.
    cacheManagerOf(*core)->saveImageToDisk(*highlighted, url + "_HL");
    CacheManager::cacheIOQueue()->sync([] {});
    auto again = makeView();
    // With downloads refused and false passed, the second load still shows the stored picture at
    // once, and the server still counts one request.
    UIImageViewNewsSetting::setImageWithURL(again, url, placeholder, false);
    EXPECT_TRUE(isReddish(again->image()));
    ASSERT_TRUE(again->highlightedImage());
    EXPECT_EQ(requestsFor("pictures/tab.jpg"), 1u);
}

// Counts only failures reported without an error.
class FailureListener : public ui::ImageDownloaderDelegate {
public:
    void imageDownloaderDidFailWithError(ui::ImageDownloader&, const std::optional<ns::Error>& error,
                                         const std::string&, const ns::Dictionary&) override {
        failures += error ? 0 : 1;
    }
    int failures = 0;
};

TEST_F(ImageLoadingTest, RefusedDownloadTellsTheDelegateAndTheCallbackAndFetchesNothing) {
    allowDownloads(false);
    const std::string url = servePicture("pictures/refused.jpg", ui::Color::redColor());
    auto listener = std::make_shared<FailureListener>();
    int failures = 0;
    RemoteImageLoader::downloadWithUrl(
        url, listener, 0, {}, nullptr,
        [&](const std::optional<ns::Error>& error) { failures += error ? 0 : 1; });
    // Both the delegate and the callback hear of the refusal synchronously, once each, before the
    // run loop turns.
    EXPECT_EQ(listener->failures, 1);
    EXPECT_EQ(failures, 1);
    ns::testing::runUntilIdle();
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(ImageLoadingTest, CacheLookUpsByKey) {
    const std::string url = server->urlFor("pictures/kept.jpg");
    putOnDisk(url, ui::Color::redColor());
    struct Case {
        std::optional<std::string> key;
        bool exists;
    };
    // Only the stored address is found; a missing key, an empty key, text that is not an address
    // and another address all miss.
    for (const Case& c :
         {Case{url, true}, Case{std::nullopt, false}, Case{"", false}, Case{"not a url at all", false},
          Case{server->urlFor("pictures/other.jpg"), false}}) {
        EXPECT_EQ(RemoteImageCache::isImageExistOnDiskForNameKey(c.key), c.exists)
            << c.key.value_or("(none)");
    }
    EXPECT_EQ(RemoteImageCache::getDiskCachePath(), cacheManagerOf(*core)->imageDiskCachePath());
    // rfind with position 0 returns 0 only when the cached path begins with the disk cache path.
    EXPECT_EQ(RemoteImageCache::cachedPathForKey(url)->rfind(RemoteImageCache::getDiskCachePath(), 0), 0u);
    EXPECT_FALSE(RemoteImageCache::cachedPathForKey(std::nullopt));
    EXPECT_TRUE(isReddish(RemoteImageCache::getImageForKey(url)));
    EXPECT_FALSE(RemoteImageCache::getImageForKey(std::nullopt));

    RemoteImageCache::clearDiskSync();
    auto& files = ns::FileManager::defaultManager();
    // Clearing the disk removes the files but leaves the folder in place.
    EXPECT_TRUE(files.fileExistsAtPath(RemoteImageCache::getDiskCachePath())) << "the folder stays, empty";
    EXPECT_FALSE(RemoteImageCache::isImageExistOnDiskForNameKey(url));
}

}  // namespace

// --- The button form: a normal and a selected picture, shown together or not at all.

class ButtonImageLoadingTest : public ImageLoadingTest {
protected:
    std::shared_ptr<ui::Button> makeButton() {
        auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
        button->setFrame({0, 0, 40, 40});
        window->addSubview(button);
        return button;
    }
    const ui::ImagePtr selectedPlaceholder = ui::Image::solidColorImage(ui::Color::blackColor(), {10, 10}, 1);
};

TEST_F(ButtonImageLoadingTest, StoredPicturesShowAtOnceAndDownloadedOnesOnlyOnceBothHaveCome) {
    // Both at hand: the normal one from the image folder, the selected one among the channel pictures.
    const std::string normalURL = server->urlFor("pictures/tab-normal.jpg");
    const std::string selectedURL = server->urlFor("pictures/tab-selected.png");
    // The normal picture is in the image folder and the selected one is among the channel
    // pictures, so both show with no request.
    putOnDisk(normalURL, ui::Color::redColor());
    auto blue = ui::Image::solidColorImage(ui::Color::blueColor(), {20, 20}, 1)->PNGRepresentation();
    cacheManagerOf(*core)->saveImageToDisk(*blue, selectedURL);
    CacheManager::cacheIOQueue()->sync([] {});
    auto stored = makeButton();
    UIButtonNewsSetting::setImageWithURL(stored, normalURL, placeholder, selectedURL, selectedPlaceholder);
    EXPECT_TRUE(isReddish(stored->imageForState(ui::UIControlStateNormal)));
    EXPECT_EQ(stored->imageForState(ui::UIControlStateSelected),
              stored->imageForState(ui::UIControlStateHighlighted));
    // Blue's full blue channel shows that the selected state holds the channel picture, and the
    // highlighted state shares it.
    EXPECT_EQ(widgets_testing::middleColour(stored->imageForState(ui::UIControlStateSelected)).b, 255);
    EXPECT_EQ(server->requestCount(), 0u);

    // Neither at hand: placeholders, then both downloads; the first arrival alone changes nothing.
    const std::string gate = "second";
    const std::string first = servePicture("pictures/a.jpg", ui::Color::redColor());
    const std::string second = servePicture("pictures/b.jpg", ui::Color::greenColor(), true, gate);
    auto button = makeButton();
    UIButtonNewsSetting::setImageWithURL(button, first, placeholder, second, selectedPlaceholder);
    EXPECT_EQ(button->imageForState(ui::UIControlStateNormal), placeholder);
    EXPECT_EQ(button->imageForState(ui::UIControlStateSelected), selectedPlaceholder);
    EXPECT_EQ(button->imageForState(ui::UIControlStateHighlighted), selectedPlaceholder);
    // Once the first download is cached and main has drained, the normal state still shows its
    // placeholder, because the second picture is still held at the gate.
    ASSERT_TRUE(spinUntil([&] { return cachedAnywhere(first); }));
    ns::testing::runUntilIdle();
    EXPECT_EQ(button->imageForState(ui::UIControlStateNormal), placeholder) << "waits for the other picture";
    server->openGate(gate);
    ASSERT_TRUE(spinUntil([&] { return isReddish(button->imageForState(ui::UIControlStateNormal)); }));
    // After the gate opens, both pictures arrive together: red for normal and green for selected,
    // with highlighted sharing selected.
    EXPECT_GT(widgets_testing::middleColour(button->imageForState(ui::UIControlStateSelected)).g, 100);
    EXPECT_EQ(button->imageForState(ui::UIControlStateSelected),
              button->imageForState(ui::UIControlStateHighlighted));
    CacheManager::cacheIOQueue()->sync([] {});
    // Both downloads are kept among the channel pictures.
    EXPECT_TRUE(cacheManagerOf(*core)->isImageExistOnDiskForNameKey(first))
        << "kept among the channel pictures";
    EXPECT_TRUE(cacheManagerOf(*core)->isImageExistOnDiskForNameKey(second));
}

TEST_F(ButtonImageLoadingTest, OneAddressForBothLooksShowsItsPictureInEveryState) {
    const std::string url = servePicture("pictures/same.jpg", ui::Color::redColor());
    auto button = makeButton();
    UIButtonNewsSetting::setImageWithURL(button, url, placeholder, url, selectedPlaceholder);
    ASSERT_TRUE(spinUntil([&] { return isReddish(button->imageForState(ui::UIControlStateNormal)); }));
    EXPECT_EQ(button->imageForState(ui::UIControlStateSelected),
              button->imageForState(ui::UIControlStateNormal));
    EXPECT_EQ(button->imageForState(ui::UIControlStateHighlighted),
              button->imageForState(ui::UIControlStateNormal));
    // The same address serves both looks, so it is requested once and one image fills every state.
    EXPECT_EQ(server->requestCount(), 1u) << "one picture, fetched once";
}

TEST_F(ButtonImageLoadingTest, WithOneAddressMissingThePlaceholdersStayAndNothingIsFetched) {
    const std::string url = servePicture("pictures/only.jpg", ui::Color::redColor());
    auto button = makeButton();
    UIButtonNewsSetting::setImageWithURL(button, url, placeholder, std::nullopt, selectedPlaceholder);
    ns::testing::runUntilIdle();
    // With the selected address missing, both placeholders stay and not even the normal picture is
    // fetched.
    EXPECT_EQ(button->imageForState(ui::UIControlStateNormal), placeholder);
    EXPECT_EQ(button->imageForState(ui::UIControlStateSelected), selectedPlaceholder);
    EXPECT_EQ(server->requestCount(), 0u);
}
