#pragma once
// The account replies: the user record under "user" of the login replies (mavelotte/login.json, login3.json,
// with the external account's id, token and type) and of the registration, profile update and profile fetch
// replies (without them). A reply without "user" still gives a record, all of it absent.

#include "Account/User.h"
#include "Core/HXNetworkParser.h"

class UserParser : public HXNetworkParser {
public:
    UserPtr parseLoginData(const ns::Value& reply);
    UserPtr parseRegisterData(const ns::Value& reply);
    // YES when the reply passed the base test.
    bool parseUploadInfo(const ns::Value& reply);
    bool parseUploadAvartar(const ns::Value& reply);

private:
    UserPtr parseUser(const ns::Value& reply, bool withThirdParty);
};
