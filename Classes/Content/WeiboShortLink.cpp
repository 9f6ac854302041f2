/*
 * Builds the short-link request address from the app settings and sends it on a global queue. The
 * reply is read back on the main queue, where shortLinkFromReply picks the link out and hands it
 * to the caller's store. A counter of requests still in flight feeds the testing accessor.
 */
#include "Content/WeiboShortLink.h"

#include <atomic>

#include "Core/NSStringJSON.h"
#include "Dispatch/Queue.h"
#include "Foundation/Bundle.h"
#include "Foundation/Log.h"
#include "Foundation/TextHelpers.h"
#include "Net/URLConnection.h"
#include "Share/HXShareSettings.h"
#include "Utility/NSStringurlEncoding.h"

namespace WeiboShortLink {

namespace {
// Raised once per request sent, and lowered when the last copy of that request's ticket goes.
std::atomic<long> pending{0};
}  // namespace

std::string endpointAddress() {
    return ns::Bundle::main().settings()["services"]["sinaWeibo"]["shortLinkURL"].text().value_or("");
}

std::string requestAddress(const std::string& longUrl) {
    return endpointAddress() + "?source=" + HXShareSettings::sinaWeiboAppKey() +
           "&url_long=" + NSStringurlEncoding::urlEncoding(longUrl);
}

std::optional<std::string> shortLinkFromReply(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    const std::optional<ns::Value> parsed = NSStringJSON::objectFromJSONString(*body);
    if (!parsed) return std::nullopt;
    // A top-level object is looked up under "urls", while a top-level array is taken as the list
    // itself.
    const ns::Value& records = parsed->isDictionary() ? (*parsed)["urls"] : *parsed;
    if (!records.isArray() || records.count() == 0) return std::nullopt;
    // With several records the last one is used: for a list of three, index 2.
    const ns::Value& last = records[records.count() - 1];
    std::optional<std::string> link = last["url_short"].text();
    if (!last.isDictionary() || !link || link->empty()) return std::nullopt;
    return link;
}

void generateWeiboShortLink(const std::optional<std::string>& longUrl, std::weak_ptr<const void> owner,
                            std::function<void(const std::string& shortLink)> store) {
    if (!longUrl || longUrl->empty()) return;
    const std::string address = requestAddress(*longUrl);
    // Counted until the answer has been handled on main, or dropped with its task.
    ++pending;
    // The pointer is null, but the deleter still runs when the last copy goes. The background task
    // and then the main task each hold a copy, so the count drops after the main task has run, or
    // when the tasks are destroyed unhandled.
    std::shared_ptr<void> ticket(nullptr, [](void*) { --pending; });
    dispatch::Queue::global()->async([address, owner = std::move(owner), store = std::move(store), ticket] {
        const net::URLConnection::SynchronousResult result =
            net::URLConnection::sendSynchronousRequest(net::URLRequest(address));
        std::optional<std::string> body;
        // An empty reply, or one that is not valid UTF-8, leaves no body, which shortLinkFromReply
        // turns into no link.
        if (!result.data.empty()) {
            std::string text(result.data.begin(), result.data.end());
            if (ns::isValidUTF8(text)) body = std::move(text);
        }
        dispatch::Queue::main()->async([body = std::move(body), owner, store, ticket] {
            // A screen closed before the answer came has nothing left to share from.
            if (owner.expired()) return;
            const std::optional<std::string> link = shortLinkFromReply(body);
            if (!link) return;
            store(*link);
            ns::log("short link: " + *link);
        });
    });
}

namespace testing {
long pendingRequests() {
    return pending.load();
}
}  // namespace testing

}  // namespace WeiboShortLink
