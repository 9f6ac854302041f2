/*
 * Percent-escapes and unescapes texts, converting between UTF-8 and another encoding on the way.
 * Escaping first takes the text's bytes in the target encoding through bytesInEncoding. Unescaping
 * rebuilds the raw bytes and reads them back through ns::stringWithData.
 */
#include "Utility/NSStringurlEncoding.h"

namespace NSStringurlEncoding {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string urlEncoding(std::string_view text) {
    return ns::percentEncode(text, ns::kURLUnreservedCharacters);
}

// UTF-8 needs only validation. The other two encodings are converted from the UTF-8 input, UTF-16
// in big-endian byte order.
std::optional<std::string> bytesInEncoding(std::string_view text, ns::StringEncoding encoding) {
    switch (encoding) {
        case ns::NSUTF8StringEncoding:
            if (!ns::isValidUTF8(text)) return std::nullopt;
            return std::string(text);
        case ns::NSUTF16StringEncoding:
            return ns::convertEncoding(text, "UTF-8", "UTF-16BE");
        case ns::NSGB18030StringEncoding:
            return ns::convertEncoding(text, "UTF-8", "GB18030");
    }
    // An encoding the switch does not list has no form here.
    return std::nullopt;
}

std::optional<std::string> percentDecode(std::string_view text, ns::StringEncoding encoding) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // A "%" needs two more characters: a trailing "%" or "%4" fails the whole decode, as does
        // a non-hexadecimal digit. Example: "a%2Bb" gives the bytes "a+b".
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return ns::stringWithData(ns::dataFromString(bytes), encoding);
}

std::optional<std::string> URLEncodedString(std::string_view text, ns::StringEncoding encoding) {
    const auto bytes = bytesInEncoding(text, encoding);
    if (!bytes) return std::nullopt;
    return ns::percentEncode(*bytes, ns::kURLUnreservedCharacters);
}

std::optional<std::string> urlDecoding(std::string_view text) {
    // "+" is turned into a space before the escapes are read, so an escaped "%2B" still decodes to
    // a literal "+".
    std::string plus(text);
    for (char& c : plus) {
        if (c == '+') c = ' ';
    }
    return ns::percentDecode(plus);
}

}  // namespace NSStringurlEncoding
