#pragma once
// The response to an HTTP request: final URL, status and header fields (looked up without regard to case).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Object.h"
#include "Net/HeaderList.h"

namespace net {

class HTTPURLResponse : public ns::Object {
public:
    HTTPURLResponse(std::string url, long statusCode, HeaderList headers);

    std::string className() const override { return "NSHTTPURLResponse"; }

    const std::string& URL() const { return url_; }
    long statusCode() const { return statusCode_; }
    const HeaderList& allHeaderFields() const { return headers_; }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const {
        return headers_.value(field);
    }

    // The Content-Type's type and subtype in lower case without parameters; empty when the reply names none.
    std::string MIMEType() const;
    // The Content-Type's charset parameter in lower case, unquoted; none when absent.
    std::optional<std::string> textEncodingName() const;
    // Content-Length, or -1 when the reply does not announce it.
    long long expectedContentLength() const;

private:
    std::string url_;
    long statusCode_;
    HeaderList headers_;
};

using HTTPURLResponsePtr = std::shared_ptr<const HTTPURLResponse>;

// The type/subtype of a Content-Type value, lower case, parameters dropped.
std::string mediaTypeOf(std::string_view contentType);
// A parameter of a Content-Type value (name matched without regard to case), unquoted.
std::optional<std::string> mediaTypeParameter(std::string_view contentType, std::string_view name);

}  // namespace net
