/*
 * Checks a reply's frame and reads record fields by type, all feeding one error flag that nothing
 * here clears. passesListFrame runs the base test and then checks the flag itself, so a fault set
 * by any earlier read on the same parser also fails the list frame.
 */
#include "Core/HXNetworkParser.h"

#include "Utility/NSDictionaryHelper.h"

// Returns the very reference it was given, so the caller's reply must outlive any use of the
// result.
const ns::Value& HXNetworkParser::parseBaseDataWithDict(const ns::Value& reply) {
    if (!reply.isDictionary()) {
        hasError_ = true;
        return reply;
    }
    const ns::Value result = NSDictionaryHelper::objectForKeySafely(reply, "RESULT");
    // Only a missing, number or text RESULT reaches intValue; for example "0" passes and 1 fails.
    if (!result.isMissing() && !result.isNumber() && !result.isText()) {
        hasError_ = true;
    } else if (result.intValue() != 0) {
        hasError_ = true;
    }
    return reply;
}

ns::Error HXNetworkParser::error() const {
    ns::Dictionary userInfo;
    if (errorMessage_) {
        userInfo.set(ns::NSLocalizedDescriptionKey, *errorMessage_);
    }
    return ns::Error(kHXNetworkParserErrorDomain, errorCode_, std::move(userInfo));
}

std::optional<std::string> HXNetworkParser::textForKey(const ns::Value& record, std::string_view key) {
    const ns::Value value = NSDictionaryHelper::objectForKeySafely(record, key);
    if (value.isMissing()) {
        return std::nullopt;
    }
    if (value.isText()) {
        return value.text();
    }
    // A bool is a number on the wire too, but no field of the API carries one; treat it as the wrong kind.
    if (value.isNumber() && !value.boolean()) {
        return value.description();
    }
    markMalformed();
    return std::nullopt;
}

long HXNetworkParser::integerForKey(const ns::Value& record, std::string_view key) {
    const ns::Value value = NSDictionaryHelper::objectForKeySafely(record, key);
    if (value.isMissing()) {
        return 0;
    }
    if ((value.isNumber() && !value.boolean()) || value.isText()) {
        return value.integerValue();
    }
    markMalformed();
    return 0;
}

ns::Value HXNetworkParser::listOf(const ns::Value& reply) {
    return NSDictionaryHelper::objectForKeySafely(reply, "LIST");
}

bool HXNetworkParser::passesListFrame(const ns::Value& reply) {
    parseBaseDataWithDict(reply);
    if (hasError_) {
        return false;
    }
    const ns::Value list = listOf(reply);
    if (list.isMissing()) {
        return false;
    }
    // parseListWithDict dereferences the array without checking once this returns true, so this
    // isArray test must stay.
    if (!list.isArray()) {
        markMalformed();
        return false;
    }
    return list.count() > 0;
}
