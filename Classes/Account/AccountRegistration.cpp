/*
 * Registers the User class for archiving, at most once per process, and points the model's
 * identity providers at the user manager's shared instance.
 */
#include "Account/AccountRegistration.h"

#include <mutex>

#include "Account/User.h"
#include "Account/UserManager.h"
#include "Model/AccountIdentity.h"

void registerAccount() {
    static std::once_flag classes;
    std::call_once(classes, [] { ns::ClassRegistry::registerClass<User>("User"); });
    // The providers ask the manager each time they are called, so they give whichever user is
    // logged in at that moment.
    AccountIdentity::uidProvider().install([] { return UserManager::shareManager()->uid(); });
    AccountIdentity::avatarProvider().install([]() -> std::optional<std::string> {
        auto user = UserManager::shareManager()->user();
        return user ? user->avatar() : std::nullopt;
    });
}
