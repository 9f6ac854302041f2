#pragma once
// The microblog endpoints the app knows: REST operations under the API base address (a setting ending in
// "2/") and proxied operations under the proxy base (a setting ending in "xt="), each the base followed
// directly by the path or operation name. The table follows the settings when they change (tests point it at
// the demo server). Beside it, tests that tell which endpoint a URL text belongs to. Main thread.

#include <optional>
#include <string>
#include <string_view>

class WeiboAPI {
public:
    // The one table, made on the first call.
    static WeiboAPI& sharedWeiboAPI();

    std::string friendships_show();
    std::string friendships_create();
    std::string user_show();
    std::string statuses_update();
    std::string statuses_upload();
    std::string statuses_upload_url_text();
    std::string statuses_repost();
    std::string comments_create();
    std::string likes_update();
    std::string attitudes_create();
    // Never set.
    std::optional<std::string> domainUrl() const { return std::nullopt; }
    std::string attitudes_destroy();

    // YES when the URL text contains the endpoint's fragment.
    static bool isShareApi(std::string_view url);  // update, upload or upload_url_text
    static bool isUserShowApi(std::string_view url);
    static bool isCreatingFriendshipApi(std::string_view url);
    static bool isStatuses_repost(std::string_view url);
    static bool isComments_create(std::string_view url);
    static bool isLikes_update(std::string_view url);

private:
    WeiboAPI() = default;
    std::string publicURL(const char* path);
    std::string proxyURL(const char* operation);
    void refresh();

    unsigned long generation_ = 0;
    bool loaded_ = false;
    std::string publicBase_;
    std::string proxyBase_;
};
