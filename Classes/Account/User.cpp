/*
 * Converts a User record to and from a keyed archive, one key per text, and picks the name shown
 * for the account.
 */
#include "Account/User.h"

#include "Foundation/Value.h"

namespace {

// An absent text writes no key at all, while a present but empty string is still written.
void encodeText(ns::KeyedArchiver& coder, const User::Text& value, const char* key) {
    if (value) {
        coder.encodeObject(ns::Value(*value), key);
    }
}

User::Text decodeText(const ns::KeyedUnarchiver& coder, const char* key) {
    return coder.decodeObjectForKey(key).text();
}

}  // namespace

// An empty userName counts as missing. With userName "" and tel set, tel is returned. With both
// absent, the result is none.
User::Text User::displayName() const {
    if (userName_ && !userName_->empty()) {
        return userName_;
    }
    return tel_;
}

void User::encodeWithCoder(ns::KeyedArchiver& coder) const {
    encodeText(coder, userId_, "DQUserId");
    encodeText(coder, userName_, "DQUserName");
    encodeText(coder, gender_, "DQUserGender");
    encodeText(coder, lastName_, "DQUserLastName");
    encodeText(coder, job_, "DQUserJob");
    encodeText(coder, email_, "DQUserEmail");
    encodeText(coder, sign_, "DQUserSign");
    encodeText(coder, avatar_, "DQUserAvatar");
    encodeText(coder, age_, "DQUserAge");
    encodeText(coder, thirdUserId_, "DQUserThirdUserId");
    encodeText(coder, thirdType_, "DQUserThirdType");
    encodeText(coder, city_, "DQUserCity");
    encodeText(coder, tel_, "DQUserTel");
}

// Every field is overwritten, none kept from before. password_ is not read, and the result is true
// for any archive.
bool User::initWithCoder(const ns::KeyedUnarchiver& coder) {
    userId_ = decodeText(coder, "DQUserId");
    userName_ = decodeText(coder, "DQUserName");
    gender_ = decodeText(coder, "DQUserGender");
    lastName_ = decodeText(coder, "DQUserLastName");
    job_ = decodeText(coder, "DQUserJob");
    email_ = decodeText(coder, "DQUserEmail");
    sign_ = decodeText(coder, "DQUserSign");
    avatar_ = decodeText(coder, "DQUserAvatar");
    age_ = decodeText(coder, "DQUserAge");
    thirdUserId_ = decodeText(coder, "DQUserThirdUserId");
    thirdToken_ = decodeText(coder, "DQUserThirdToken");
    thirdType_ = decodeText(coder, "DQUserThirdType");
    city_ = decodeText(coder, "DQUserCity");
    tel_ = decodeText(coder, "DQUserTel");
    return true;
}
