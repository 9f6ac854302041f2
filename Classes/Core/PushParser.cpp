/*
 * Sets the error code from the push reply's status. A non-zero status sets the error flag and
 * takes the message from "data".
 */
#include "Core/PushParser.h"

#include "Utility/NSDictionaryHelper.h"

bool PushParser::parseChangeChannel(const ns::Value& reply) {
    const ns::Value status = NSDictionaryHelper::objectForKeySafely(reply, "status");
    setErrorCode(status.intValue());
    if (errorCode() == 0) {
        return true;
    }
    setHasError(true);
    const ns::Value data = NSDictionaryHelper::objectForKeySafely(reply, "data");
    // A missing "data" sets the message to none, so no text from an earlier reply is left behind.
    setErrorMessage(data.isMissing() ? std::nullopt : std::optional(data.description()));
    return false;
}
