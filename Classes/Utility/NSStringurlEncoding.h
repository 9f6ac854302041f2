#pragma once
// NSString(urlEncoding): percent-escaping that keeps only RFC 3986's unreserved characters (A-Z a-z 0-9 - . _
// ~), upper-case %XX. Any thread.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/TextHelpers.h"

namespace NSStringurlEncoding {

// The text's UTF-8 bytes escaped (short-link requests).
std::string urlEncoding(std::string_view text);
// The text's bytes in `encoding` escaped; none when the text has no form in that encoding.
std::optional<std::string> URLEncodedString(std::string_view text, ns::StringEncoding encoding);
inline std::string URLEncodedString(std::string_view text) {
    return urlEncoding(text);
}
// "+" becomes a space, then the escapes are decoded as UTF-8; none when they do not form UTF-8.
std::optional<std::string> urlDecoding(std::string_view text);

// The text's bytes in an encoding (none when it has no form there), and bytes in an encoding back to UTF-8.
std::optional<std::string> bytesInEncoding(std::string_view text, ns::StringEncoding encoding);
std::optional<std::string> percentDecode(std::string_view text, ns::StringEncoding encoding);

}  // namespace NSStringurlEncoding
