#pragma once
// The short-link request of the content screens' share flow: the microblog service shortens an item's long
// address, so a shared message can carry a short link. The request runs on the default global queue and
// hands its answer to the main queue; the screen that asked is held weakly, so a screen closed meanwhile is
// not kept alive and its answer is dropped. A refused or failed request changes nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace WeiboShortLink {

// The endpoint address of the settings ("services" "sinaWeibo" "shortLinkURL").
std::string endpointAddress();
// The endpoint with the app key as `source` and the long address, percent-escaped, as `url_long`.
std::string requestAddress(const std::string& longUrl);

// The short link a reply body carries. Only an object whose "urls" is a non-empty array, or a non-empty array
// itself, counts, and only when its last element is an object with a non-empty text "url_short"; any other
// body (none, not JSON, another shape) gives none.
std::optional<std::string> shortLinkFromReply(const std::optional<std::string>& body);

// generateWeiboShortLink: nothing for an empty long address. Otherwise a plain GET of requestAddress on the
// default global queue; back on main, a short link goes to `store` while `owner` still lives.
void generateWeiboShortLink(const std::optional<std::string>& longUrl, std::weak_ptr<const void> owner,
                            std::function<void(const std::string& shortLink)> store);

namespace testing {
// Requests asked for whose answer has not yet been handled (or dropped) on main.
long pendingRequests();
}  // namespace testing

}  // namespace WeiboShortLink
