/*
 * Tells whether a text has the shape of an e-mail address by matching it against one regular
 * expression.
 */
#include "Utility/NSStringemail.h"

#include "Foundation/TextHelpers.h"

namespace NSStringemail {

bool isValidEmail(std::string_view text) {
    return ns::matchesRegularExpression(text, R"([A-Z0-9a-z\._%+-]+@([A-Za-z0-9-]+\.)+[A-Za-z]{2,4})");
}

}  // namespace NSStringemail
