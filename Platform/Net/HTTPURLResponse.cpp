/*
 * Reads a response's Content-Type and Content-Length header values. The free functions split a
 * Content-Type at its semicolons: the text before the first semicolon is the media type, and each
 * later piece is a name=value parameter. MIMEType and textEncodingName apply them to the
 * response's own Content-Type field. expectedContentLength reads Content-Length as a whole
 * non-negative number and falls back to -1.
 */
#include "Net/HTTPURLResponse.h"

#include <charconv>

#include "Foundation/TextHelpers.h"

namespace net {
std::string mediaTypeOf(std::string_view contentType) {
    // With no semicolon find gives npos and substr(0, npos) keeps the whole value, so " Text/HTML
    // " gives "text/html".
    const auto semicolon = contentType.find(';');
    return ns::lowercaseString(ns::trimmedWhitespace(contentType.substr(0, semicolon)));
}

std::optional<std::string> mediaTypeParameter(std::string_view contentType, std::string_view name) {
    std::size_t position = contentType.find(';');
    // Each turn looks at the text between one semicolon and the next, and the first matching name
    // wins, so a repeated parameter yields its first value.
    while (position != std::string_view::npos) {
        // For the last parameter next is npos, so the length below wraps to a huge count and
        // substr simply takes the rest of the value.
        const std::size_t next = contentType.find(';', position + 1);
        const std::string_view parameter =
            ns::trimmedWhitespace(contentType.substr(position + 1, next - position - 1));
        const auto equals = parameter.find('=');
        // A piece without '=' is passed over; it never matches by name alone.
        if (equals != std::string_view::npos && ns::lowercaseString(ns::trimmedWhitespace(parameter.substr(
                                                    0, equals))) == ns::lowercaseString(name)) {
            std::string_view value = ns::trimmedWhitespace(parameter.substr(equals + 1));
            // Only a value both opened and closed by a quotation mark loses them, so
            // charset="UTF-8" gives UTF-8 while a lone quote stays.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return std::string(value);
        }
        position = next;
    }
    return std::nullopt;
}

HTTPURLResponse::HTTPURLResponse(std::string url, long statusCode, HeaderList headers)
    : url_(std::move(url)), statusCode_(statusCode), headers_(std::move(headers)) {}

std::string HTTPURLResponse::MIMEType() const {
    const auto type = headers_.value("Content-Type");
    return type ? mediaTypeOf(*type) : std::string();
}

std::optional<std::string> HTTPURLResponse::textEncodingName() const {
    const auto type = headers_.value("Content-Type");
    if (!type) {
        return std::nullopt;
    }
    // Lowercasing happens here rather than in mediaTypeParameter, so other parameters keep their
    // case.
    auto charset = mediaTypeParameter(*type, "charset");
    if (charset) {
        *charset = ns::lowercaseString(*charset);
    }
    return charset;
}

long long HTTPURLResponse::expectedContentLength() const {
    const auto length = headers_.value("Content-Length");
    if (!length) {
        return -1;
    }
    const std::string_view text = ns::trimmedWhitespace(*length);
    long long value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so "12abc" leaves end short and is refused, as are
    // an empty text, an overflow, and a negative such as "-5".
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
        return -1;
    }
    return value;
}

}  // namespace net
