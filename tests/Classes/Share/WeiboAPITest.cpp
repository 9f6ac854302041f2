/*
 * Checks the shared WeiboAPI endpoint table. Each REST endpoint is the configured apiBaseURL
 * followed directly by its path, and each proxy endpoint is the proxyBaseURL followed by the
 * operation name. The static is-helpers recognise a URL by its path fragment. The fixture sets
 * both bases through the share settings before each test.
 */
#include <gtest/gtest.h>

#include "Share/WeiboAPI.h"
#include "ShareFixture.h"

namespace {

class WeiboAPITest : public ShareTest {
protected:
    WeiboAPITest() {
        pointAt("https://api.example.invalid/2/", "http://proxy.example.invalid/api/proxyweibo.json?xt=");
    }
    // Copies the service's settings dictionary, replaces its two base URLs and installs the whole
    // services dictionary again, leaving the other keys as they were.
    void pointAt(const std::string& api, const std::string& proxy) {
        ns::Dictionary services = shareServicesSettings();
        ns::Dictionary weibo = *services["sinaWeibo"].dictionary();
        weibo.set("apiBaseURL", api);
        weibo.set("proxyBaseURL", proxy);
        services.set("sinaWeibo", weibo);
        setServices(services);
    }
};

TEST_F(WeiboAPITest, EndpointsAreTheBasesFollowedDirectlyByTheirPaths) {
    WeiboAPI& api = WeiboAPI::sharedWeiboAPI();
    // sharedWeiboAPI hands back the same instance on every call.
    EXPECT_EQ(&api, &WeiboAPI::sharedWeiboAPI());
    const std::string rest = "https://api.example.invalid/2/";
    const std::string proxy = "http://proxy.example.invalid/api/proxyweibo.json?xt=";
    EXPECT_EQ(api.friendships_show(), rest + "friendships/show.json");
    EXPECT_EQ(api.friendships_create(), rest + "friendships/create.json");
    EXPECT_EQ(api.user_show(), rest + "users/show.json");
    EXPECT_EQ(api.statuses_update(), rest + "statuses/update.json");
    EXPECT_EQ(api.statuses_upload(), rest + "statuses/upload.json");
    EXPECT_EQ(api.statuses_upload_url_text(), rest + "statuses/upload_url_text.json");
    EXPECT_EQ(api.likes_update(), rest + "likes/update.json");
    EXPECT_EQ(api.statuses_repost(), proxy + "statuses_repost");
    EXPECT_EQ(api.comments_create(), proxy + "comments_create");
    EXPECT_EQ(api.attitudes_create(), proxy + "attitudes_create");
    EXPECT_EQ(api.attitudes_destroy(), proxy + "attitudes_destroy");
    // These settings give no domain URL, so domainUrl answers empty.
    EXPECT_FALSE(api.domainUrl());

    // The table follows the settings.
    pointAt("http://127.0.0.1:9/2/", "http://127.0.0.1:9/weibo/proxyweibo.json?xt=");
    // The same instance reflects the new bases at once, so endpoints are built from the current
    // settings each time they are asked for.
    EXPECT_EQ(api.user_show(), "http://127.0.0.1:9/2/users/show.json");
}

TEST_F(WeiboAPITest, URLTestsLookForTheirFragments) {
    WeiboAPI& api = WeiboAPI::sharedWeiboAPI();
    EXPECT_TRUE(WeiboAPI::isShareApi(api.statuses_update()));
    EXPECT_TRUE(WeiboAPI::isShareApi(api.statuses_upload()));
    // A bare path counts as a share call, so the check looks at the path fragment and not the
    // host.
    EXPECT_TRUE(WeiboAPI::isShareApi("/2/statuses/upload_url_text.json"));
    EXPECT_FALSE(WeiboAPI::isShareApi(api.user_show()));
    EXPECT_TRUE(WeiboAPI::isUserShowApi(api.user_show() + "?uid=1"));
    EXPECT_FALSE(WeiboAPI::isUserShowApi(api.friendships_show()));
    EXPECT_TRUE(WeiboAPI::isCreatingFriendshipApi(api.friendships_create()));
    EXPECT_TRUE(WeiboAPI::isStatuses_repost(api.statuses_repost()));
    EXPECT_TRUE(WeiboAPI::isComments_create(api.comments_create()));
    EXPECT_TRUE(WeiboAPI::isLikes_update(api.likes_update()));
    // A proxy attitudes URL does not match the likes check.
    EXPECT_FALSE(WeiboAPI::isLikes_update(api.attitudes_create()));
}

}  // namespace
