#pragma once
// The base of the server's reply parsers: one object per reply, used once by the handler that made it. It
// makes the one test every reply must pass (a JSON object whose RESULT reads as 0) and carries the outcome as
// a flag, a code and a text. Subclasses turn the records into model objects. Sequence: whichever queue the
// handler runs on (mostly the default global queue); a parser is never shared, so it carries no lock.
//
// Replies come from outside, so every value is read null-safely (a JSON null or an empty text reads as
// absent) and by type: texts take a text or a number (as its decimal digits), counts a number or the leading
// digits of a text. A value of any other kind, a LIST that is no array or an element that is no object makes
// the whole reply malformed: hasError, and no records, so the caller leaves what it stored before untouched.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/Value.h"

inline constexpr std::int32_t kHXNetworkParserDefaultErrorCode = -99999;
inline constexpr const char* kHXNetworkParserDefaultErrorMessage = "数据格式错误";
inline constexpr const char* kHXNetworkParserErrorDomain = "DQServer";

class HXNetworkParser {
public:
    HXNetworkParser() = default;
    virtual ~HXNetworkParser() = default;
    HXNetworkParser(const HXNetworkParser&) = delete;
    HXNetworkParser& operator=(const HXNetworkParser&) = delete;

    // Passes a dictionary whose RESULT (a number, or the leading digits of a text; missing, null or empty
    // count as 0) is 0; anything else sets hasError. A RESULT of another kind fails too. Returns the reply
    // unchanged.
    const ns::Value& parseBaseDataWithDict(const ns::Value& reply);

    bool hasError() const { return hasError_; }
    void setHasError(bool value) { hasError_ = value; }
    std::int32_t errorCode() const { return errorCode_; }
    void setErrorCode(std::int32_t value) { errorCode_ = value; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<std::string> value) { errorMessage_ = std::move(value); }

    // Domain "DQServer", code errorCode, the message as localised description.
    ns::Error error() const;

    // --- Typed reads of one record, for the subclasses and their tests.
    // A text, or a number as its decimal digits; none when absent, null or empty. Another kind marks the
    // reply malformed and reads none.
    std::optional<std::string> textForKey(const ns::Value& record, std::string_view key);
    // A number's integer part, or a text's leading digits; 0 when absent. Another kind marks the reply
    // malformed.
    long integerForKey(const ns::Value& record, std::string_view key);
    // The reply did not have the shape its parser reads: hasError, and the parse gives nothing.
    void markMalformed() { hasError_ = true; }

protected:
    // The list frame of every LIST reply: the base test, then one object per element of LIST, built by
    // `build` (which answers none to skip a record). No LIST or an empty one gives no records and no error.
    template <class T, class Build>
    std::vector<T> parseListWithDict(const ns::Value& reply, Build&& build) {
        std::vector<T> result;
        if (!passesListFrame(reply)) {
            return result;
        }
        const ns::Value listValue = listOf(reply);
        const ns::Array& list = *listValue.array();
        result.reserve(list.size());
        for (const ns::Value& element : list) {
            if (!element.isDictionary()) {
                markMalformed();
                return {};
            }
            auto made = build(element);
            if (hasError_) {
                return {};
            }
            if (made) {
                result.push_back(std::move(made));
            }
        }
        return result;
    }

private:
    bool passesListFrame(const ns::Value& reply);
    static ns::Value listOf(const ns::Value& reply);

    bool hasError_ = false;
    std::int32_t errorCode_ = kHXNetworkParserDefaultErrorCode;
    std::optional<std::string> errorMessage_ = std::string(kHXNetworkParserDefaultErrorMessage);
};
