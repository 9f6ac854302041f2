#pragma once
// Who is logged in, as the data manager's requests carry it (USER_ID), and the avatar the dialogue rows show.
// The account manager lives in a library above this one; registerAccount() installs its answers here, so the
// data manager and the audio screens never depend on it. A program that asks before anyone installed an
// answer aborts in debug builds. Any thread.

#include <optional>
#include <string>

#include "Foundation/Hook.h"

namespace AccountIdentity {

// The logged-in user's id, empty when nobody is logged in.
ns::Hook<std::string()>& uidProvider();
// The id requests carry: the provider's answer, "0" when nobody is logged in.
std::string uid();
// The logged-in user's avatar address; none when nobody is logged in or the user has none.
ns::Hook<std::optional<std::string>()>& avatarProvider();

}  // namespace AccountIdentity
