#pragma once
// Who is logged in, as the data manager's requests carry it (USER_ID). The account manager lives in a library
// above this one; it installs its answer here when its code is linked in, so the data manager never depends
// on it. Any thread.

#include <functional>
#include <string>

namespace AccountIdentity {

using UidProvider = std::function<std::string()>;

// Replaces the answer (an empty function: nobody is logged in).
void setUidProvider(UidProvider provider);
// The logged-in user's id, "0" when nobody is logged in or no account manager is linked.
std::string uid();

}  // namespace AccountIdentity
