/*
 * Sets a button's normal picture and its shared highlighted/selected picture from two URLs.
 * setImageWithURL first tries both stored copies, and only when both are found do they show at
 * once. Otherwise the placeholders show and one download starts per distinct key. The downloads of
 * one call share a Pair held by their callbacks: imageDidArrive fills it until every key has come,
 * then dresses the states together and keeps each arrival among the channel pictures. The button
 * is held weakly, so a button that is gone by then receives nothing.
 */
#include "Widgets/UIButtonNewsSetting.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "Core/CoreDunMar.h"
#include "Foundation/Thread.h"
#include "Model/CacheManager.h"
#include "UIKit/Control.h"
#include "UIKit/ImageCache.h"
#include "UIKit/ImageDownloader.h"
#include "Widgets/RemoteImageCache.h"

namespace UIButtonNewsSetting {

namespace {

constexpr unsigned long kNormal = ui::UIControlStateNormal;
constexpr unsigned long kHighlighted = ui::UIControlStateHighlighted;
constexpr unsigned long kSelected = ui::UIControlStateSelected;

ui::ImageDownloader& downloader() {
    return ui::ImageDownloader::sharedDownloader();
}

std::shared_ptr<CacheManager> channelPictures() {
    return cacheManagerOf(*CoreDunMar::sharedCore());
}

// The image cache's folder, then the channel pictures.
ui::ImagePtr storedPicture(const std::string& key) {
    // The image cache is asked only when its disk folder has the file for the key; a miss there
    // falls through to the channel pictures.
    if (RemoteImageCache::isImageExistOnDiskForNameKey(key))
        if (auto image = downloader().imageCache().imageFromKey(key)) return image;
    auto channels = channelPictures();
    if (!channels || !channels->isImageExistOnDiskForNameKey(key)) return nullptr;
    auto data = channels->imageForKey(key);
    // The picture's scale is derived from the key itself.
    return data ? ui::Image::imageWithData(*data, ui::imageScaleForKey(key)) : nullptr;
}

// What the two downloads of one load share: the keys they wait for, in order (normal, then selected), and the
// pictures come so far.
struct Pair {
    std::vector<std::string> keys;
    std::map<std::string, ui::ImagePtr> arrived;
    ns::Dictionary userInfo;
};

void keepAmongChannelPictures(const ui::ImagePtr& image, const std::string& key) {
    auto channels = channelPictures();
    // A picture already stored under the key is not written again.
    if (!channels || channels->isImageExistOnDiskForNameKey(key)) return;
    if (auto png = image->PNGRepresentation()) channels->saveImageToDisk(*png, key);
}

// One arrival: a "background" picture dresses every state's background; a picture of a pair waits for the
// other one; any other picture is the image of every state.
void imageDidArrive(ui::Button& button, const ui::ImagePtr& image, const std::string& key, Pair& pair) {
    if (!image) return;
    if (pair.userInfo["type"].text() == std::optional<std::string>("background")) {
        for (unsigned long state : {kNormal, kSelected, kHighlighted})
            button.setBackgroundImage(image, state);
        return;
    }
    if (pair.userInfo["state"].text() != std::optional<std::string>("different")) {
        for (unsigned long state : {kNormal, kSelected, kHighlighted}) button.setImage(image, state);
        return;
    }
    // A key outside this pair's list is ignored.
    if (std::find(pair.keys.begin(), pair.keys.end(), key) == pair.keys.end()) return;
    pair.arrived[key] = image;
    keepAmongChannelPictures(image, key);
    // One address for both looks is one picture to wait for.
    for (const std::string& wanted : pair.keys)
        if (!pair.arrived.count(wanted)) return;
    // keys[0] is the normal picture and keys[1] the selected one, matching the order set in
    // setImageWithURL.
    button.setImage(pair.arrived[pair.keys[0]], kNormal);
    button.setImage(pair.arrived[pair.keys[1]], kHighlighted);
    button.setImage(pair.arrived[pair.keys[1]], kSelected);
}

}  // namespace

void cancelCurrentImageLoad(const ui::Button& button) {
    downloader().cancelForDelegate(&button);
}

void setImageWithURL(const std::shared_ptr<ui::Button>& button, const std::optional<std::string>& url,
                     const ui::ImagePtr& placeholderImage, const std::optional<std::string>& selectedURL,
                     const ui::ImagePtr& selectedPlaceholderImage) {
    if (!button) return;
    NS_ASSERT_MAIN_THREAD();
    // Dropping the button's pending downloads first keeps an earlier call's pictures from landing
    // after this call's.
    cancelCurrentImageLoad(*button);
    const auto key = url ? ui::ImageDownloader::keyForURL(*url) : std::nullopt;
    const auto selectedKey = selectedURL ? ui::ImageDownloader::keyForURL(*selectedURL) : std::nullopt;
    if (key && selectedKey) {
        auto normal = storedPicture(*key);
        // The selected picture is looked up only when the normal one was found, since both are
        // needed to skip the download.
        auto selected = normal ? storedPicture(*selectedKey) : nullptr;
        if (normal && selected) {
            button->setImage(normal, kNormal);
            button->setImage(selected, kHighlighted);
            button->setImage(selected, kSelected);
            return;
        }
    }
    button->setImage(placeholderImage, kNormal);
    button->setImage(selectedPlaceholderImage, kSelected);
    button->setImage(selectedPlaceholderImage, kHighlighted);
    // With either URL missing the placeholders stay and nothing is downloaded.
    if (!key || !selectedKey) return;

    auto pair = std::make_shared<Pair>();
    pair->keys = {*key, *selectedKey};
    pair->userInfo = ns::Dictionary{{"state", ns::Value("different")},
                                    {"urls", ns::Value(ns::Array{ns::Value(*key), ns::Value(*selectedKey)})}};
    std::weak_ptr<ui::Button> weak = button;
    // Equal URLs give one download: keys {k, k} collapse to {k}, its arrival fills arrived[k], and
    // both looks get that picture.
    const std::set<std::string> distinct(pair->keys.begin(), pair->keys.end());
    for (const std::string& each : distinct) {
        downloader().loadImage(
            each, weak, 0, pair->userInfo,
            [weak, pair, each](const ui::ImagePtr& image, bool) {
                if (auto shown = weak.lock()) imageDidArrive(*shown, image, each, *pair);
            },
            nullptr);
    }
}

}  // namespace UIButtonNewsSetting
