/*
 * Maps each kit to its settings group and URL scheme, and converts between kit URLs and a host
 * plus decoded fields. Both `parseKitURL` and `makeKitURL` look up the scheme in the bundle
 * settings on every call, so a kit without a `urlScheme` gives none either way. Parsing splits the
 * query on '&' and then on the first '=', percent-decoding each side. Making appends the fields
 * percent-encoded, in the dictionary's order.
 */
#include "Kits/KitURL.h"

#include <cctype>

#include "Foundation/Bundle.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/URL.h"

namespace kits {

namespace {

// Text passes as is, numbers use their description, and dates become seconds since 1970. Any other
// kind gives none, and `makeKitURL` then skips that field.
std::optional<std::string> fieldText(const ns::Value& value) {
    if (auto text = value.text()) return text;
    if (value.isNumber()) return value.description();
    if (auto date = value.date()) return ns::formatDouble(date->timeIntervalSince1970());
    return std::nullopt;
}

}  // namespace

std::string_view settingsGroup(Kit kit) {
    switch (kit) {
        case Kit::SinaWeibo:
            return "sinaWeibo";
        case Kit::WeChat:
            return "wechat";
        case Kit::QQ:
            return "qq";
        case Kit::TencentWeibo:
            return "tencentWeibo";
    }
    // The four enumerators never reach this line. A code cast from any other int gets the empty
    // group.
    return {};
}

ns::Value kitSettings(Kit kit) {
    return ns::Bundle::main().settings()["services"][settingsGroup(kit)];
}

std::optional<std::string> urlScheme(Kit kit) {
    auto scheme = kitSettings(kit)["urlScheme"].text();
    // An empty scheme is treated the same as an absent one.
    if (!scheme || scheme->empty()) return std::nullopt;
    return ns::lowercaseString(*scheme);
}

std::optional<KitURL> parseKitURL(Kit kit, std::string_view text) {
    auto scheme = urlScheme(kit);
    if (!scheme) return std::nullopt;
    auto url = ns::URL::URLWithString(text);
    if (!url || !url->scheme() || *url->scheme() != *scheme) return std::nullopt;
    KitURL parsed;
    parsed.host = url->host().value_or("");
    if (const auto& query = url->query()) {
        std::string_view rest = *query;
        while (!rest.empty()) {
            auto amp = rest.find('&');
            std::string_view pair = rest.substr(0, amp);
            // For "a=1&&b" the pairs are "a=1", "" and "b". The empty pair is skipped and "b"
            // becomes a field with the empty text.
            rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
            if (pair.empty()) continue;
            auto eq = pair.find('=');
            // Only the first '=' splits a pair, so "x=a=b" gives the name "x" and the value "a=b".
            auto name = ns::percentDecode(pair.substr(0, eq));
            auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                      : ns::percentDecode(pair.substr(eq + 1));
            // A field that does not decode is dropped rather than guessed at.
            if (name && value && !name->empty()) parsed.fields.set(*name, *value);
        }
    }
    return parsed;
}

std::optional<std::string> makeKitURL(Kit kit, std::string_view host, const ns::Dictionary& fields) {
    auto scheme = urlScheme(kit);
    if (!scheme) return std::nullopt;
    std::string url = *scheme + "://" + std::string(host);
    char separator = '?';
    for (const auto& [name, value] : fields) {
        auto text = fieldText(value);
        if (!text) continue;
        url += separator;
        url += ns::percentEncode(name) + "=" + ns::percentEncode(*text);
        // The first written field follows '?' and the later ones follow '&'. With no writable
        // fields the URL is just "<scheme>://<host>".
        separator = '&';
    }
    return url;
}

}  // namespace kits
