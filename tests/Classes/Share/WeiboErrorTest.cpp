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

TEST_F(WeiboErrorTest, EveryServiceCodeOfTheTableHasItsText) {
    struct Row {
        long code;
        const char* text;
    };
    const Row rows[] = {
        {20003, "用户不存在"},
        {20005, "不支持的图片类型"},
        {20006, "图片太大"},
        {20008, "内容为空"},
        {20012, "超过140个字符"},
        {20015, "帐号、IP或应用有安全问题"},
        {20016, "发微博太多啦，休息一会儿吧!"},
        {20017, "相同内容请间隔10分钟再进行发布哦！"},
        {20018, "您输入的网址疑似为不安全链接，无法发表，请谅解。"},
        {20019, "相同内容请间隔10分钟再进行发布哦！"},
        {20020, "包含广告信息，无法进行发布！"},
        {20021, "抱歉，根据相关法律法规的要求，此内容无法发布。"},
        {20022, "你所在的IP地址因为评论行为异常，暂时不能发表评论。"},
        {20023, "很抱歉，此功能暂时无法使用。"},
        {20032, "微博发布成功。目前服务器数据同步可能会有延迟，请耐心等待1-2分钟。谢谢"},
        {20033, "登陆状态异常"},
        {20034, "帐号处于锁定状态"},
        {20035, "帐号未实名认证"},
        {20036, "当前您所在的网络环境存在大量恶意关注的行为，暂时无法完成此操作。"},
        {20037, "触犯频率限制"},
        {20038, "您刚才已经发过相似的内容啦，建议您第二天再尝试！"},
        {20046, "注册邮箱未激活"},
        {20047, "关注的对象不是可信用户!"},
        {20101, "不存在的微博"},
        {20102, "不是你发布的微博"},
        {20103, "不能转发自己的微博"},
        {20104, "不合法的微博"},
        {20109, "微博id为空"},
        {20111, "不能发布相同的微博"},
        {20112, "由于作者隐私设置，你没有权限查看此微博"},
        {20120, "由于作者设置了可见性，你没有权限转发此微博"},
        {20130, "由于作者隐私设置，你没有权限评论此微博"},
        {20131, "您转发的微博里包含不安全链接，无法完成此操作，请谅解。"},
        {20132, "抱歉，该内容暂时无法查看。"},
        {20135, "源微博已被删除"},
        {20140, "内容不合法"},
        {20202, "不合法的评论"},
        {20205, "在黑名单中，无法进行评论"},
        {20206, "作者只允许关注用户评论"},
        {20207, "作者只允许可信用户评论"},
        {20208, "由于用户设置，无法进行评论!"},
        {20504, "你不能关注自己"},
        {20505, "加关注请求超过上限"},
        {20506, "已经关注此用户"},
        {20508, "根据对方的设置，你不能进行此操作"},
        {20509, "悄悄关注个数到达上限"},
        {20510, "不是悄悄关注人"},
        {20511, "已经悄悄关注此用户"},
        {20512, "你已经把此用户加入黑名单，加关注前请先解除"},
        {20513, "你的关注人数已达上限"},
        {20521, "hi超人，你今天已经关注很多喽!"},
        {21301, "认证失败"},
        {21302, "用户名或密码不正确"},
        {21303, "用户名密码认证超过请求限制"},
        {25901, "不存在的微博赞!"},
        {25902, "不合法的赞!"},
        {25903, "不是你发布的赞!"},
        {25904, "在黑名单中，无法进行赞 !"},
        {25905, "作者只允许关注用户赞!"},
        {25906, "作者只允许可信用户赞!"},
        {25907, "禁止赞!"},
    };
    EXPECT_EQ(std::size(rows), 61u);
    for (const Row& row : rows) {
        // The echoed share path must not matter for a code of the table.
        const ns::Value reply(ns::Dictionary{{"error", "repeat"}, {"request", "/2/statuses/update.json"}});
        EXPECT_EQ(textFor(serviceError(row.code, reply)), row.text) << row.code;
    }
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
