#pragma once
// Who is logged in, as the data manager's requests carry it (USER_ID). The account manager lives in a library
// above this one; registerAccount() installs its answer here, so the data manager never depends on it. A
// program that asks before anyone installed an answer aborts in debug builds. Any thread.

#include <string>

#include "Foundation/Hook.h"

namespace AccountIdentity {

// The logged-in user's id, empty when nobody is logged in.
ns::Hook<std::string()>& uidProvider();
// The id requests carry: the provider's answer, "0" when nobody is logged in.
std::string uid();

}  // namespace AccountIdentity
