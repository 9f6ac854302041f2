#pragma once
// The URLs a kit and its vendor app exchange. The form is ours: "<scheme>://response?id=<request id>&..."
// answers a request the kit sent; "<scheme>://request?..." is a request the vendor app starts. Values are
// percent-escaped; the scheme of each kit comes from the settings' "services" group. Main thread.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Value.h"

namespace kits {

// The share kits, named by the share-service type codes the app gives them.
enum class Kit : int {
    SinaWeibo = 1,
    WeChat = 2,
    QQ = 16,
    TencentWeibo = 32,
};

// The settings group of a kit ("sinaWeibo", "wechat", "qq", "tencentWeibo").
std::string_view settingsGroup(Kit kit);
// The kit's settings ("services".<group>); missing when absent.
ns::Value kitSettings(Kit kit);
// The kit's URL scheme in lower case ("services".<group>."urlScheme"); none when it is not set.
std::optional<std::string> urlScheme(Kit kit);

// A URL the kit received, read defensively: anything that is not the kit's gives none.
struct KitURL {
    std::string host;       // "response", "request" or whatever else the URL named
    ns::Dictionary fields;  // the decoded query, in order; a field without "=" is the empty text
};
// The URL's parts when its scheme is the kit's (compared without regard to case); none otherwise, also for
// text that is no URL at all.
std::optional<KitURL> parseKitURL(Kit kit, std::string_view url);

// "<scheme>://<host>?<fields>"; none when the kit has no scheme. Fields are written as texts (numbers and
// dates by their description; other kinds are left out).
std::optional<std::string> makeKitURL(Kit kit, std::string_view host, const ns::Dictionary& fields);

}  // namespace kits
