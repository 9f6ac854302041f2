/*
 * Builds endpoint URLs by appending a fixed path or operation name to one of two base addresses
 * from the share settings. It also recognises endpoints by searching a URL text for those same
 * fragments. The bases are cached in the shared table, and each URL getter calls refresh() first.
 * refresh() rereads the bases only when the main bundle's settings generation differs from the one
 * last seen. The recognisers are static and never read the bases, so they work before any URL has
 * been built.
 */
#include "Share/WeiboAPI.h"

#include "Foundation/Bundle.h"
#include "Foundation/ProcessWide.h"
#include "Share/HXShareSettings.h"

namespace {

// REST paths, appended to the public base; with a base ending in "2/" the profile endpoint becomes
// base + "users/show.json", i.e. "...2/users/show.json".
constexpr const char* kFriendshipsShow = "friendships/show.json";
constexpr const char* kFriendshipsCreate = "friendships/create.json";
constexpr const char* kUsersShow = "users/show.json";
constexpr const char* kStatusesUpdate = "statuses/update.json";
constexpr const char* kStatusesUpload = "statuses/upload.json";
constexpr const char* kStatusesUploadURLText = "statuses/upload_url_text.json";
constexpr const char* kLikesUpdate = "likes/update.json";
// Operation names for the proxy, appended straight after the proxy base with no separator added.
constexpr const char* kStatusesRepost = "statuses_repost";
constexpr const char* kCommentsCreate = "comments_create";
constexpr const char* kAttitudesCreate = "attitudes_create";
constexpr const char* kAttitudesDestroy = "attitudes_destroy";

// Plain substring search; an empty fragment would match any text, but every caller in this file
// passes one of the non-empty constants above.
bool contains(std::string_view url, std::string_view fragment) {
    return url.find(fragment) != std::string_view::npos;
}

}  // namespace

// The table lives behind a process-wide shared pointer made on first use; callers get a reference
// to the object it points to.
WeiboAPI& WeiboAPI::sharedWeiboAPI() {
    static ns::ProcessWide<std::shared_ptr<WeiboAPI>> api(
        "WeiboAPI::sharedWeiboAPI", [] { return std::shared_ptr<WeiboAPI>(new WeiboAPI()); });
    return *api.get();
}

// Both bases are reread when nothing was loaded yet or the settings generation moved; loaded_ is
// needed because a first generation of 0 would otherwise equal the initial generation_ and the
// first load would be skipped.
void WeiboAPI::refresh() {
    const unsigned long generation = ns::Bundle::main().settingsGeneration();
    if (loaded_ && generation == generation_) {
        return;
    }
    loaded_ = true;
    generation_ = generation;
    publicBase_ = HXShareSettings::sinaWeiboAPIBaseURL();
    proxyBase_ = HXShareSettings::sinaWeiboProxyBaseURL();
}

std::string WeiboAPI::publicURL(const char* path) {
    refresh();
    return publicBase_ + path;
}

std::string WeiboAPI::proxyURL(const char* operation) {
    refresh();
    return proxyBase_ + operation;
}

std::string WeiboAPI::friendships_show() {
    return publicURL(kFriendshipsShow);
}
std::string WeiboAPI::friendships_create() {
    return publicURL(kFriendshipsCreate);
}
std::string WeiboAPI::user_show() {
    return publicURL(kUsersShow);
}
std::string WeiboAPI::statuses_update() {
    return publicURL(kStatusesUpdate);
}
std::string WeiboAPI::statuses_upload() {
    return publicURL(kStatusesUpload);
}
std::string WeiboAPI::statuses_upload_url_text() {
    return publicURL(kStatusesUploadURLText);
}
std::string WeiboAPI::statuses_repost() {
    return proxyURL(kStatusesRepost);
}
std::string WeiboAPI::comments_create() {
    return proxyURL(kCommentsCreate);
}
std::string WeiboAPI::likes_update() {
    return publicURL(kLikesUpdate);
}
std::string WeiboAPI::attitudes_create() {
    return proxyURL(kAttitudesCreate);
}
std::string WeiboAPI::attitudes_destroy() {
    return proxyURL(kAttitudesDestroy);
}

// Any of the three sharing paths; since the test is a substring search, the base and any query
// string around the path do not matter.
bool WeiboAPI::isShareApi(std::string_view url) {
    return contains(url, kStatusesUpdate) || contains(url, kStatusesUpload) ||
           contains(url, kStatusesUploadURLText);
}
bool WeiboAPI::isUserShowApi(std::string_view url) {
    return contains(url, kUsersShow);
}
bool WeiboAPI::isCreatingFriendshipApi(std::string_view url) {
    return contains(url, kFriendshipsCreate);
}
// Proxied names are matched the same way, against the bare operation name: a URL ending in
// "...statuses_repost" answers YES whatever base precedes it.
bool WeiboAPI::isStatuses_repost(std::string_view url) {
    return contains(url, kStatusesRepost);
}
bool WeiboAPI::isComments_create(std::string_view url) {
    return contains(url, kCommentsCreate);
}
bool WeiboAPI::isLikes_update(std::string_view url) {
    return contains(url, kLikesUpdate);
}
