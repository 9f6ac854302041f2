/*
 * Gives CODE from a passing reply. A failing reply replaces the error message with the ERROR text,
 * or with none.
 */
#include "Core/VerifyCodeParser.h"

#include "Utility/NSDictionaryHelper.h"

std::optional<std::string> VerifyCodeParser::parseVerifyCode(const ns::Value& reply) {
    parseBaseDataWithDict(reply);
    if (hasError()) {
        setErrorMessage(NSDictionaryHelper::valueForKeySafely(reply, "ERROR").text());
        return std::nullopt;
    }
    auto code = textForKey(reply, "CODE");
    return hasError() ? std::nullopt : code;
}
