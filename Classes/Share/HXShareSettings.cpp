/*
 * Reads the share services' settings from the main bundle's settings tree, one text per call with
 * no caching. Each accessor therefore reflects the settings at the time of the call. Every
 * accessor except weiboProfileURL goes through the "services" group, and weiboProxyErrorDomain
 * alone has a built-in fallback.
 */
#include "Share/HXShareSettings.h"

#include "Foundation/Bundle.h"

namespace HXShareSettings {

namespace {

// Looks up services → group → key. A missing level or a non-text value at any point ends as the
// empty string.
std::string setting(const char* group, const char* key) {
    return ns::Bundle::main().settings()["services"][group][key].text().value_or("");
}

}  // namespace

std::string sinaWeiboAppKey() {
    return setting("sinaWeibo", "appKey");
}
std::string sinaWeiboRedirectURI() {
    return setting("sinaWeibo", "redirectURI");
}
std::string sinaWeiboAPIBaseURL() {
    return setting("sinaWeibo", "apiBaseURL");
}
std::string sinaWeiboProxyBaseURL() {
    return setting("sinaWeibo", "proxyBaseURL");
}
std::string weiboProxyErrorDomain() {
    // An empty result, whether the setting is missing or set to "", falls back to the fixed domain
    // name.
    std::string domain = setting("sinaWeibo", "proxyErrorDomain");
    return domain.empty() ? "WeiboProxyErrorDomain" : domain;
}
std::string weiboProfileURL() {
    return ns::Bundle::main().settings()["web"]["weiboProfileURL"].text().value_or("");
}
std::string wechatAppId() {
    return setting("wechat", "appId");
}
std::string qqAppId() {
    return setting("qq", "appId");
}
std::string tencentWeiboAppKey() {
    return setting("tencentWeibo", "appKey");
}
std::string tencentWeiboAppSecret() {
    return setting("tencentWeibo", "appSecret");
}
std::string tencentWeiboRedirectURI() {
    return setting("tencentWeibo", "redirectURI");
}
std::string tencentWeiboAuthorizeHost() {
    return setting("tencentWeibo", "authorizeHost");
}

}  // namespace HXShareSettings
