#include <gtest/gtest.h>

#include "Foundation/Error.h"
#include "Net/URLError.h"
#include "Share/SinaWeiboRequest.h"
#include "Share/WeiboAPI.h"
#include "Share/WeiboError.h"
#include "ShareFixture.h"

namespace {

class WeiboErrorTest : public ShareTest {
protected:
    WeiboErrorTest() {
        ns::Dictionary services = shareServicesSettings();
        ns::Dictionary weibo = *services["sinaWeibo"].dictionary();
        weibo.set("apiBaseURL", "https://api.example.invalid/2/");
        weibo.set("proxyBaseURL", "http://proxy.example.invalid/api/proxyweibo.json?xt=");
        weibo.set("proxyErrorDomain", "DemoProxyDomain");
        services.set("sinaWeibo", weibo);
        setServices(services);
    }

    // A service error as the transport makes it: the whole reply under "error", its text as description.
    static ns::Error serviceError(long code, const ns::Value& reply) {
        ns::Dictionary userInfo{{"error", reply}};
        if (auto text = reply["error"].text()) userInfo.set(ns::NSLocalizedDescriptionKey, *text);
        return ns::Error(HXMicroblogErrorDomain, code, userInfo);
    }
    static std::string textFor(const ns::Error& error) {
        return WeiboError::sharedError().stringFromError(error);
    }
};

TEST_F(WeiboErrorTest, ServiceCodesOfTheTableHaveTheirTextAndTheOthersFallThrough) {
    struct Row {
        long code;
        const char* text;
    };
    // Rows of the service's table: its first and last, two codes that share a text, and a few between.
    const Row rows[] = {
        {20003, "用户不存在"},
        {20012, "超过140个字符"},
        {20017, "相同内容请间隔10分钟再进行发布哦！"},
        {20019, "相同内容请间隔10分钟再进行发布哦！"},
        {20506, "已经关注此用户"},
        {21302, "用户名或密码不正确"},
        {25904, "在黑名单中，无法进行赞 !"},  // a blank before the "!"
        {25907, "禁止赞!"},
    };
    // A share's echoed path and reason must not matter for a code of the table ...
    const ns::Value reply(ns::Dictionary{{"error", "repeat"}, {"request", "/2/statuses/update.json"}});
    for (const Row& row : rows) EXPECT_EQ(textFor(serviceError(row.code, reply)), row.text) << row.code;
    // ... while a code just outside the table or in one of its gaps is named by the failed share.
    for (long code : {20002L, 20004L, 20007L, 20514L, 21300L, 21304L, 25900L, 25908L})
        EXPECT_EQ(textFor(serviceError(code, reply)), "不要贪心哦,您已经发过一次了!") << code;
}

TEST_F(WeiboErrorTest, ExactlyNineCodesMeanARefusedToken) {
    const long invalid[] = {10006, 21301, 21314, 21315, 21316, 21317, 21327, 21332, 21501};
    for (long code : invalid) EXPECT_TRUE(WeiboError::isInvalidToken(code)) << code;
    // Neighbours and other service codes are not.
    for (long code :
         {0L, 200L, 300L, 10005L, 10007L, 20019L, 21300L, 21302L, 21326L, 21328L, 21500L, 21502L}) {
        EXPECT_FALSE(WeiboError::isInvalidToken(code)) << code;
    }
}

TEST_F(WeiboErrorTest, SystemErrorsComeFirstWhateverTheDomain) {
    for (long code : {10001L, 10006L, 10016L, 10026L}) {
        EXPECT_EQ(textFor(ns::Error(HXMicroblogErrorDomain, code)), "系统错误") << code;
        EXPECT_EQ(textFor(ns::Error(ns::NSURLErrorDomain, code)), "系统错误") << code;
    }
    EXPECT_NE(textFor(ns::Error(HXMicroblogErrorDomain, 10000)), "系统错误");
    EXPECT_NE(textFor(ns::Error(HXMicroblogErrorDomain, 10027)), "系统错误");
}

TEST_F(WeiboErrorTest, CodesOutsideTheTableAreNamedByTheFailedOperation) {
    struct Case {
        const char* request;  // the path the service echoed; null: none
        ns::Value reason;     // the reply's "error"
        const char* expected;
    };
    WeiboAPI& api = WeiboAPI::sharedWeiboAPI();
    const std::string comments = api.comments_create();
    const std::string likes = api.likes_update();
    const std::string repost = api.statuses_repost();
    const std::string follow = api.friendships_create();
    const Case cases[] = {
        {comments.c_str(), "x", "评论失败"},
        {likes.c_str(), "x", "赞失败"},
        {repost.c_str(), "x", "转发失败"},
        {follow.c_str(), "x", "关注失败"},
        {"/2/statuses/update.json", "repeat content!", "不要贪心哦,您已经发过一次了!"},
        {"/2/statuses/upload.json", "text too long and repeat", "不要贪心哦,您已经发过一次了!"},
        {"/2/statuses/upload_url_text.json", "TOO LONG", "操作失败"},  // the match is case-sensitive
        {"/2/statuses/update.json", "status too long", "超过限定字数了"},
        {"/2/statuses/update.json", "posting too fast", "刷新微博速度太快"},
        {"/2/statuses/update.json", "something else", "操作失败"},
        {"/2/statuses/update.json", ns::Value(42), "操作失败"},
        {"/2/users/show.json", "repeat", "操作失败"},
        {nullptr, "repeat", "操作失败"},
    };
    for (const Case& c : cases) {
        ns::Dictionary reply{{"error", c.reason}};
        if (c.request) reply.set("request", c.request);
        EXPECT_EQ(textFor(serviceError(20007, ns::Value(reply))), c.expected)
            << (c.request ? c.request : "none");
    }
}

TEST_F(WeiboErrorTest, OtherDomainsAndMalformedErrorsStillGetAText) {
    // The proxy's own message, unchanged; in the domain the settings name.
    EXPECT_EQ(textFor(ns::Error::withDescription("DemoProxyDomain", 300, "微博不存在")), "微博不存在");
    // Network failures get the network texts.
    EXPECT_EQ(textFor(net::urlError(net::NSURLErrorTimedOut, "https://api.example.invalid/2/x")),
              "网络请求过时");
    EXPECT_EQ(textFor(ns::Error(ns::NSURLErrorDomain, -12345)), "网络错误");
    // A parse failure carries the parser's error, not a reply: no operation can be read from it.
    const SinaWeiboRequest::Outcome parse = SinaWeiboRequest::outcomeForReply(ns::dataFromString("<html>"));
    EXPECT_EQ(textFor(parse.error), "操作失败");
    // "error" that is no dictionary, or no userInfo at all.
    EXPECT_EQ(textFor(ns::Error(HXMicroblogErrorDomain, 20007, ns::Dictionary{{"error", "text"}})),
              "操作失败");
    EXPECT_EQ(textFor(ns::Error(HXMicroblogErrorDomain, 20007)), "操作失败");
}

}  // namespace
