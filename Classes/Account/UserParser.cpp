/*
 * Turns a decoded server reply into a User once the base check inherited from HXNetworkParser has
 * passed. Login and registration share parseUser and differ only in whether the external account's
 * id, token and type are read. The two upload replies run only the base check.
 */
#include "Account/UserParser.h"

#include "Utility/NSDictionaryHelper.h"

UserPtr UserParser::parseUser(const ns::Value& reply, bool withThirdParty) {
    parseBaseDataWithDict(reply);
    if (hasError()) {
        return nullptr;
    }
    const ns::Value record = NSDictionaryHelper::objectForKeySafely(reply, "user");
    // A missing "user" is accepted and each field is then read from the missing value. Any other
    // non-dictionary value marks the reply malformed and gives no user.
    if (!record.isMissing() && !record.isDictionary()) {
        markMalformed();
        return nullptr;
    }
    auto user = std::make_shared<User>();
    user->setUserId(textForKey(record, "id"));
    user->setEmail(textForKey(record, "email"));
    user->setUserName(textForKey(record, "name"));
    user->setGender(textForKey(record, "gender"));
    user->setAge(textForKey(record, "age"));
    user->setLastName(textForKey(record, "surname"));
    user->setJob(textForKey(record, "occupation"));
    user->setSign(textForKey(record, "signature"));
    user->setAvatar(textForKey(record, "picture"));
    user->setCity(textForKey(record, "area"));
    user->setTel(textForKey(record, "tel"));
    if (withThirdParty) {
        user->setThirdUserId(textForKey(record, "openId"));
        user->setThirdToken(textForKey(record, "token"));
        user->setThirdType(textForKey(record, "thirdType"));
    }
    // The error state is read again after the field reads, so an error recorded while reading them
    // still yields nullptr instead of a half-filled user.
    return hasError() ? nullptr : user;
}

UserPtr UserParser::parseLoginData(const ns::Value& reply) {
    return parseUser(reply, true);
}

UserPtr UserParser::parseRegisterData(const ns::Value& reply) {
    return parseUser(reply, false);
}

bool UserParser::parseUploadInfo(const ns::Value& reply) {
    parseBaseDataWithDict(reply);
    return !hasError();
}

bool UserParser::parseUploadAvartar(const ns::Value& reply) {
    parseBaseDataWithDict(reply);
    return !hasError();
}
