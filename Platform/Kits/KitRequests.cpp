/*
 * Keeps per-kit state for the main thread: the requests a kit is still waiting on, and the app id
 * registered with it. Kit calls are sent to the recorder from here. Both `of` and
 * `registeredAppId` hand out references into function-local static maps, so callers change the
 * shared state directly. `add` tags each request with a fresh UUID, and `take` removes it by that
 * id once an answer arrives.
 */
#include "Kits/KitRequests.h"

#include <map>

#include "Foundation/Thread.h"
#include "Foundation/UUID.h"
#include "UIKit/Recorder.h"

namespace kits {

PendingRequests& PendingRequests::of(Kit kit) {
    NS_ASSERT_MAIN_THREAD();
    // Using `operator[]` creates an empty entry the first time a kit is asked for. References stay
    // valid because `std::map` never moves its nodes.
    static std::map<Kit, PendingRequests> all;
    return all[kit];
}

std::string PendingRequests::add(std::string kind, std::weak_ptr<void> owner) {
    std::string id = ns::UUID().UUIDString();
    requests_.push_back({id, std::move(kind), std::move(owner)});
    return id;
}

// A linear scan removes only the first match and keeps the order of the rest.
std::optional<PendingRequest> PendingRequests::take(const std::string& id) {
    for (auto it = requests_.begin(); it != requests_.end(); ++it) {
        if (it->id != id) continue;
        PendingRequest request = std::move(*it);
        requests_.erase(it);
        return request;
    }
    return std::nullopt;
}

std::string& registeredAppId(Kit kit) {
    NS_ASSERT_MAIN_THREAD();
    static std::map<Kit, std::string> ids;
    return ids[kit];
}

void recordKitCall(Kit kit, const std::string& call, ns::Dictionary details) {
    // The kit's type code goes into the details, so a QQ call records 16.
    details.set("kit", static_cast<int>(kit));
    ui::record("kit", std::string(settingsGroup(kit)) + " " + call, std::move(details));
}

}  // namespace kits
