#pragma once
// The outside services' keys and ids, from the settings' "services" group (never built in, never logged).
// A missing or mistyped value reads as the empty text. Any thread.

#include <string>

namespace HXShareSettings {

std::string sinaWeiboAppKey();
// The authorisation redirect address registered with the microblog service.
std::string sinaWeiboRedirectURI();
// The microblog REST API's base address, ending in "2/"; every endpoint path follows it directly.
std::string sinaWeiboAPIBaseURL();
// The microblog proxy's base address, ending in "xt="; the operation name follows it directly.
std::string sinaWeiboProxyBaseURL();
// The error domain of the proxy's failures ("WeiboProxyErrorDomain" when the settings give none).
std::string weiboProxyErrorDomain();
// The product's own page on the microblog's mobile site (settings "web" → "weiboProfileURL").
std::string weiboProfileURL();
std::string wechatAppId();
std::string qqAppId();
std::string tencentWeiboAppKey();
std::string tencentWeiboAppSecret();
std::string tencentWeiboRedirectURI();
// The host of the Tencent Weibo OAuth 2 authorisation endpoint.
std::string tencentWeiboAuthorizeHost();

}  // namespace HXShareSettings
