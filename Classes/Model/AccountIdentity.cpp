/*
 * Holds two process-wide hooks that another library installs, and turns the user-id answer into
 * the id that requests carry.
 */
#include "Model/AccountIdentity.h"

namespace AccountIdentity {

ns::Hook<std::string()>& uidProvider() {
    // A function-local static, created on first use, one for the whole process.
    static ns::Hook<std::string()> hook("AccountIdentity::uidProvider");
    return hook;
}

std::string uid() {
    std::string id = uidProvider()();
    return id.empty() ? "0" : id;
}

ns::Hook<std::optional<std::string>()>& avatarProvider() {
    static ns::Hook<std::optional<std::string>()> hook("AccountIdentity::avatarProvider");
    return hook;
}

}  // namespace AccountIdentity
