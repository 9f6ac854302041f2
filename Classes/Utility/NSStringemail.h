#pragma once
// NSString(email). Any thread.

#include <string_view>

namespace NSStringemail {

// The whole text matches [A-Z0-9a-z._%+-]+@([A-Za-z0-9-]+\.)+[A-Za-z]{2,4}.
bool isValidEmail(std::string_view text);

}  // namespace NSStringemail
