#pragma once
// Test hooks of the kits: the "vendor apps" answering, what is pending, what the app registered, and a clean
// slate. Main thread. Switches (installed, supported) and schemes are settings ("services" group).

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Value.h"
#include "Kits/KitURL.h"

namespace kits::testing {

// Ids of the requests the kit still waits an answer for, in the order sent.
std::vector<std::string> pendingRequestIds(Kit kit);
// The key or id the app registered with the kit; empty before.
std::string registeredAppId(Kit kit);

// The URL with which the vendor app answers a request: "<scheme>://response?id=<id>&<fields>". Fields by kit:
// Sina Weibo statusCode, accessToken, userID, expiresIn (seconds); WeChat errCode, errStr; QQ result ("done",
// "cancelled", "failed", "noNetwork"), accessToken, openId, expiresIn. None when the kit has no scheme.
std::optional<std::string> responseURL(Kit kit, const std::string& requestId,
                                       const ns::Dictionary& fields = {});
// A request the vendor app starts: "<scheme>://request?<fields>" (WeChat: kind "getMessage" or "showMessage"
// with title, description, pageURL).
std::optional<std::string> vendorRequestURL(Kit kit, const ns::Dictionary& fields);

// The vendor app answers: the URL reaches the app delegate through the application's open-URL path on a later
// pass. NO when the kit has no scheme.
bool respond(Kit kit, const std::string& requestId, const ns::Dictionary& fields = {});
// The vendor app opens the app with a request of its own, the same way.
bool sendVendorRequest(Kit kit, const ns::Dictionary& fields);

// Forgets pending requests and registrations of every kit.
void resetKits();

}  // namespace kits::testing
