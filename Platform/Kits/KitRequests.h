#pragma once
// What every share kit keeps: the requests it sent and still waits an answer for, and the one way it records
// its calls. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Value.h"
#include "Kits/KitURL.h"

namespace kits {

struct PendingRequest {
    std::string id;             // a random UUID text, so another app cannot guess its way into an answer
    std::string kind;           // "authorize", "send", ...
    std::weak_ptr<void> owner;  // the object that asked, when the answer goes back to it (QQ login object)
};

class PendingRequests {
public:
    static PendingRequests& of(Kit kit);

    // Makes a request pending and answers its id.
    std::string add(std::string kind, std::weak_ptr<void> owner = {});
    // Removes and answers the request with that id; none when no such request waits.
    std::optional<PendingRequest> take(const std::string& id);
    // In the order they were sent.
    const std::vector<PendingRequest>& all() const { return requests_; }
    void clear() { requests_.clear(); }

private:
    std::vector<PendingRequest> requests_;
};

// The key or id the app registered with the kit; empty until it did. Kept in memory only.
std::string& registeredAppId(Kit kit);

// Appends a kit call to the recorded side effects: kind "kit", summary "<group> <call>", the details plus
// "kit" (the type code). Never pass a secret in the details.
void recordKitCall(Kit kit, const std::string& call, ns::Dictionary details = {});

}  // namespace kits
