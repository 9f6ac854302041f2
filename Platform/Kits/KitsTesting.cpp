/*
 * Test hooks that inspect and reset kit state, and that play the vendor apps. They build
 * "response" or "request" URLs through `makeKitURL` and deliver them through the application's
 * open-URL path. Each delivery uses the source application "kits.<group>". Both `respond` and
 * `sendVendorRequest` fail only when the kit has no scheme.
 */
#include "Kits/KitsTesting.h"

#include "Kits/KitRequests.h"
#include "Kits/QQApiInterface.h"
#include "Kits/TCWBEngine.h"
#include "UIKit/Application.h"

namespace kits::testing {

namespace {

// `resetKits` clears only the kits listed here. A kit left out keeps its pending requests and
// registration across resets.
constexpr Kit kAllKits[] = {Kit::SinaWeibo, Kit::WeChat, Kit::QQ, Kit::TencentWeibo};

std::string sourceApplication(Kit kit) {
    return "kits." + std::string(settingsGroup(kit));
}

}  // namespace

std::vector<std::string> pendingRequestIds(Kit kit) {
    std::vector<std::string> ids;
    for (const auto& request : PendingRequests::of(kit).all()) ids.push_back(request.id);
    return ids;
}

// Returns a copy, so a test cannot change the registration through it.
std::string registeredAppId(Kit kit) {
    return kits::registeredAppId(kit);
}

std::optional<std::string> responseURL(Kit kit, const std::string& requestId, const ns::Dictionary& fields) {
    // "id" goes in first so it leads the query, and the caller's fields follow in their own order.
    ns::Dictionary all{{"id", requestId}};
    for (const auto& [name, value] : fields) all.set(name, value);
    return makeKitURL(kit, "response", all);
}

std::optional<std::string> vendorRequestURL(Kit kit, const ns::Dictionary& fields) {
    return makeKitURL(kit, "request", fields);
}

bool respond(Kit kit, const std::string& requestId, const ns::Dictionary& fields) {
    auto url = responseURL(kit, requestId, fields);
    if (!url) return false;
    ui::Application::sharedApplication().deliverOpenURL(*url, sourceApplication(kit));
    return true;
}

bool sendVendorRequest(Kit kit, const ns::Dictionary& fields) {
    auto url = vendorRequestURL(kit, fields);
    if (!url) return false;
    ui::Application::sharedApplication().deliverOpenURL(*url, sourceApplication(kit));
    return true;
}

// Besides the per-kit state, this also clears the scripted QQ result code and the Tencent Weibo
// post outcome.
void resetKits() {
    for (Kit kit : kAllKits) {
        PendingRequests::of(kit).clear();
        kits::registeredAppId(kit).clear();
    }
    resetQQSendResult();
    resetTencentWeiboPostOutcome();
}

}  // namespace kits::testing
