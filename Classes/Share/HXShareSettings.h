#pragma once
// The outside services' keys and ids, from the settings' "services" group (never built in, never logged).
// A missing or mistyped value reads as the empty text. Any thread.

#include <string>

namespace HXShareSettings {

std::string sinaWeiboAppKey();
// The authorisation redirect address registered with the microblog service.
std::string sinaWeiboRedirectURI();
std::string wechatAppId();
std::string qqAppId();
std::string tencentWeiboAppKey();
std::string tencentWeiboAppSecret();
std::string tencentWeiboRedirectURI();

}  // namespace HXShareSettings
