/*
 * Turns a failed call's error into the text the user sees, and decides which service codes mean
 * the token was refused. stringFromError tries, in order, the code range shared by every domain,
 * the proxy's domain, and every other non-service domain, which it hands to the network texts.
 * Only then does it binary-search the code table, and lastly it asks which operation the reply
 * names. textForOperation builds each endpoint URL through the shared table, so it compares
 * against the same bases the requests were sent to.
 */
#include "Share/WeiboError.h"

#include <algorithm>
#include <iterator>

#include "Core/InternetError.h"
#include "Foundation/NoDestructor.h"
#include "Share/HXShareSettings.h"
#include "Share/WeiboAPI.h"

namespace {

// Checked by linear search in isInvalidToken, so the order here does not matter, unlike
// kServiceTexts.
constexpr long kInvalidTokenCodes[] = {10006, 21301, 21314, 21315, 21316, 21317, 21327, 21332, 21501};

struct CodeText {
    long code;
    const char* text;
};

// Sorted by code.
constexpr CodeText kServiceTexts[] = {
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

// The fallback whenever neither the code nor the operation gives a better text; it keeps
// stringFromError from ever answering empty.
constexpr const char* kFailed = "操作失败";

// Unlike the helper in WeiboAPI, an empty fragment matches nothing here, so an empty base setting
// or endpoint URL cannot make every path match.
bool contains(const std::string& text, const std::string& fragment) {
    return !fragment.empty() && text.find(fragment) != std::string::npos;
}

// A code outside the table: the operation the service echoed in its reply ("request", a path such as
// "/2/statuses/update.json") picks the text. A reply that is no dictionary, or a path that is no text,
// matches nothing.
std::string textForOperation(const ns::Error& error) {
    // The lookup chain yields no text when any level is missing or not of the expected kind, and
    // that case ends on the fallback.
    const std::optional<std::string> path = error.userInfo()["error"]["request"].text();
    if (!path) {
        return kFailed;
    }
    WeiboAPI& api = WeiboAPI::sharedWeiboAPI();
    // Tests whether the echoed path holds the whole endpoint URL as built from the current
    // settings; the first match in this order wins.
    if (contains(*path, api.comments_create())) {
        return "评论失败";
    }
    if (contains(*path, api.likes_update())) {
        return "赞失败";
    }
    if (contains(*path, api.statuses_repost())) {
        return "转发失败";
    }
    if (contains(*path, api.friendships_create())) {
        return "关注失败";
    }
    // Sharing paths are matched by fragment instead, and the English reason in the localized
    // description picks a finer text; a sharing failure with no reason, or with none of the three
    // phrases, falls through to the fallback.
    if (WeiboAPI::isShareApi(*path)) {
        const std::optional<std::string> reason = error.userInfo()[ns::NSLocalizedDescriptionKey].text();
        if (!reason) {
            return kFailed;
        }
        if (contains(*reason, "repeat")) {
            return "不要贪心哦,您已经发过一次了!";
        }
        if (contains(*reason, "too long")) {
            return "超过限定字数了";
        }
        if (contains(*reason, "too fast")) {
            return "刷新微博速度太快";
        }
    }
    return kFailed;
}

}  // namespace

// A static that is never destroyed, so the reference stays usable even late in process teardown.
const WeiboError& WeiboError::sharedError() {
    static const ns::NoDestructor<WeiboError> provider;
    return *provider;
}

bool WeiboError::isInvalidToken(long code) {
    return std::find(std::begin(kInvalidTokenCodes), std::end(kInvalidTokenCodes), code) !=
           std::end(kInvalidTokenCodes);
}

std::string WeiboError::stringFromError(const ns::Error& error) const {
    const long code = error.code();
    // This range is tested before the domain, so a code of 10010 gives the system-error text in
    // any domain, the network one included.
    if (code >= 10001 && code <= 10026) {
        return "系统错误";
    }
    // The proxy's errors already carry a message meant for the user, so it is passed on unchanged.
    if (error.domain() == HXShareSettings::weiboProxyErrorDomain()) {
        return error.localizedDescription();
    }
    // Errors from outside the service go to the network texts, so the table below only ever sees
    // service codes.
    if (error.domain() != HXMicroblogErrorDomain) {
        return InternetError::sharedError()->stringFromError(error);
    }
    // Binary search over the sorted table: for 20019 lower_bound lands on row 20019 and its text
    // is returned; for 20004 it lands on 20005, the codes differ, and the echoed operation decides
    // instead.
    const auto* found = std::lower_bound(std::begin(kServiceTexts), std::end(kServiceTexts), code,
                                         [](const CodeText& row, long wanted) { return row.code < wanted; });
    if (found != std::end(kServiceTexts) && found->code == code) {
        return found->text;
    }
    return textForOperation(error);
}
