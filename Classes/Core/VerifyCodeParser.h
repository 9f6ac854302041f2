#pragma once
// The SMS code request's reply: CODE when RESULT is 0, else the server's own text for the user under ERROR,
// which replaces the parser's message (a failed reply without ERROR leaves no message at all).
//
// The code is a secret of the user's registration: callers hand it on, never to the console.

#include <optional>
#include <string>

#include "Core/HXNetworkParser.h"

class VerifyCodeParser : public HXNetworkParser {
public:
    std::optional<std::string> parseVerifyCode(const ns::Value& reply);
};
