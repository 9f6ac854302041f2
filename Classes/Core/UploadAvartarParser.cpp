/*
 * Gives the reply's "pic" text once the base test passes, and none if reading it flags an error.
 */
#include "Core/UploadAvartarParser.h"

std::optional<std::string> UploadAvartarParser::parseUploadAvartarResult(const ns::Value& reply) {
    parseBaseDataWithDict(reply);
    if (hasError()) {
        return std::nullopt;
    }
    auto pic = textForKey(reply, "pic");
    return hasError() ? std::nullopt : pic;
}
