/*
 * Supplies the current user's avatar: a cache hit is returned at once, and a miss starts a
 * download whose completion is announced only for the avatar still current.
 */
#include "Account/UserManager.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/Thread.h"
#include "Widgets/RemoteImageCache.h"

namespace {

// A null user yields no avatar, so callers need no separate check.
std::optional<std::string> avatarOf(const UserPtr& user) {
    return user ? user->avatar() : std::nullopt;
}

}  // namespace

ui::ImagePtr UserManager::iconImage() {
    NS_ASSERT_MAIN_THREAD();
    if (auto picture = RemoteImageCache::getImageForKey(avatarOf(user()))) return picture;
    downLoadIconUrl();
    return nullptr;
}

void UserManager::downLoadIconUrl() {
    NS_ASSERT_MAIN_THREAD();
    auto avatar = avatarOf(user());
    if (!avatar || avatar->empty()) return;
    ui::ImageDownloader::sharedDownloader().downloadWithURL(*avatar, weak_from_this());
}

void UserManager::imageDownloaderDidFinishWithImage(ui::ImageDownloader& /*downloader*/,
                                                    const ui::ImagePtr& image, const std::string& url,
                                                    const ns::Dictionary& /*userInfo*/) {
    // A download ending after the avatar changed or a logout fails this match and posts nothing.
    if (!image || avatarOf(user()) != url) return;
    ns::NotificationCenter::defaultCenter().post(UserManagerDidGetUserIconImage);
}
