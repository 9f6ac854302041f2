/*
 * Parses URL texts into parts, resolves references against a base, builds file URLs from paths and
 * writes the parts back out. URLParser fills URL's fields directly: parse peels the fragment and
 * then the query off the end, takes the scheme and authority from the front and leaves the path.
 * validPart checks each part against its own character set. Parts keep their percent-escapes, and
 * path() decodes them on the way out. Resolution follows RFC 3986's reference algorithm with
 * removeDotSegments, and absoluteString joins the stored parts in order.
 */
#include "Foundation/URL.h"

#include <filesystem>
#include <vector>

#include "Foundation/FileManager.h"
#include "Foundation/Path.h"
#include "Foundation/TextHelpers.h"

namespace ns {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigitChar(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigitChar(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}
// RFC 3986 pchar without the %-escapes, which validPart handles itself.
bool isPchar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@';
}

// Every character is allowed by `allowed` or starts a valid %-escape.
template <class Allowed>
bool validPart(std::string_view s, Allowed allowed) {
    // A '%' needs two hex digits after it, so "%4" at the end or "%G1" fails; the escape's digits
    // are then skipped rather than checked against allowed.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
            i += 2;
        } else if (!allowed(s[i])) {
            return false;
        }
    }
    return true;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view input) {
    std::string in(input);
    std::string out;
    // Input is consumed from the front; each round drops a leading dot segment or moves one
    // segment to out. E.g. "/a/b/c/./../../g" gives "/a/g".
    while (!in.empty()) {
        if (in.rfind("../", 0) == 0)
            in.erase(0, 3);
        else if (in.rfind("./", 0) == 0)
            in.erase(0, 2);
        else if (in.rfind("/./", 0) == 0)
            in.replace(0, 3, "/");
        else if (in == "/.")
            in = "/";
        else if (in.rfind("/../", 0) == 0 || in == "/..") {
            in = in == "/.." ? "/" : in.substr(3);
            // A "/.." also removes the last segment already written, with its '/'; if out has no
            // '/', it becomes empty.
            auto slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in.clear();
        } else {
            // A segment moves with its leading '/', up to but not including the next '/'.
            std::size_t next = in.find('/', in[0] == '/' ? 1 : 0);
            out += in.substr(0, next);
            in.erase(0, next == std::string::npos ? in.size() : next);
        }
    }
    return out;
}

}  // namespace

struct URLParser {
    // An empty text is not a URL. A space, control byte, DEL or non-ASCII byte rejects the whole
    // text, so such characters must be percent-encoded first.
    static std::optional<URL> parse(std::string_view text) {
        if (text.empty()) return std::nullopt;
        for (char c : text) {
            auto u = static_cast<unsigned char>(c);
            if (u <= 0x20 || u >= 0x7F) return std::nullopt;
        }
        URL url;
        std::string_view rest = text;

        // Fragment, then query.
        if (auto hash = rest.find('#'); hash != std::string_view::npos) {
            // The fragment starts at the first '#', so a second '#' fails its check; the query
            // likewise starts at the first remaining '?'.
            std::string_view fragment = rest.substr(hash + 1);
            if (!validPart(fragment, [](char c) { return isPchar(c) || c == '/' || c == '?'; }))
                return std::nullopt;
            url.fragment_ = std::string(fragment);
            rest = rest.substr(0, hash);
        }
        if (auto question = rest.find('?'); question != std::string_view::npos) {
            std::string_view query = rest.substr(question + 1);
            if (!validPart(query, [](char c) { return isPchar(c) || c == '/' || c == '?'; }))
                return std::nullopt;
            url.query_ = std::string(query);
            rest = rest.substr(0, question);
        }

        // Scheme: letters, digits, "+-." before the first ":" that precedes any "/".
        auto colon = rest.find(':');
        auto slash = rest.find('/');
        // A ':' counts only when no '/' comes before it, so "a/b:c" is a relative path. "1a:b" has
        // a colon in scheme position with a bad first character, and it fails rather than becoming
        // a path.
        if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
            std::string_view scheme = rest.substr(0, colon);
            if (scheme.empty() || !isAlpha(scheme[0])) return std::nullopt;
            for (char c : scheme)
                if (!(isAlpha(c) || isDigitChar(c) || c == '+' || c == '-' || c == '.')) return std::nullopt;
            // Schemes are stored lower-case, so "HTTP:" and "http:" give the same text.
            url.scheme_ = lowercaseString(scheme);
            rest = rest.substr(colon + 1);
        }

        // The authority runs to the next '/' or the end. With no "//" there is no authority at
        // all, which resolve and absoluteString treat differently from an empty one.
        if (rest.substr(0, 2) == "//") {
            rest = rest.substr(2);
            auto end = rest.find('/');
            std::string_view authority = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
            if (!parseAuthority(url, authority)) return std::nullopt;
        }
        // What remains, possibly empty, is the path, kept with its escapes.
        if (!validPart(rest, [](char c) { return isPchar(c) || c == '/'; })) return std::nullopt;
        url.path_ = std::string(rest);
        return url;
    }

    // Fails on any part outside its character set. The last '@' ends the userinfo. userInfo_ keeps
    // the raw text, while user_ and password_ are decoded, falling back to the raw text when
    // decoding fails. The user ends at the first ':'.
    static bool parseAuthority(URL& url, std::string_view authority) {
        url.hasAuthority_ = true;
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            std::string_view info = authority.substr(0, at);
            if (!validPart(info, [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; }))
                return false;
            url.userInfo_ = std::string(info);
            auto colon = info.find(':');
            url.user_ = percentDecode(info.substr(0, colon)).value_or(std::string(info.substr(0, colon)));
            if (colon != std::string_view::npos) {
                std::string_view pass = info.substr(colon + 1);
                url.password_ = percentDecode(pass).value_or(std::string(pass));
            }
            authority = authority.substr(at + 1);
        }
        std::string_view host = authority;
        std::optional<std::string_view> port;
        // A bracketed host may hold only hex digits, ':' and '.', and anything after ']' must be
        // ':' and a port.
        if (!authority.empty() && authority[0] == '[') {
            auto close = authority.find(']');
            if (close == std::string_view::npos) return false;
            host = authority.substr(0, close + 1);
            std::string_view inner = host.substr(1, host.size() - 2);
            if (inner.empty()) return false;
            for (char c : inner)
                if (!(isHex(c) || c == ':' || c == '.')) return false;
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':') return false;
                port = after.substr(1);
            }
        } else {
            auto colon = authority.rfind(':');
            if (colon != std::string_view::npos) {
                host = authority.substr(0, colon);
                port = authority.substr(colon + 1);
            }
            if (!validPart(host, [](char c) { return isUnreserved(c) || isSubDelim(c); })) return false;
        }
        // Hosts are stored lower-case, bracketed ones included.
        url.host_ = lowercaseString(host);
        if (port) {
            url.portText_ = std::string(*port);
            if (!port->empty()) {
                if (port->size() > 5) return false;
                int value = 0;
                for (char c : *port) {
                    if (!isDigitChar(c)) return false;
                    value = value * 10 + (c - '0');
                }
                if (value > 65535) return false;
                url.port_ = value;
            }
        }
        return true;
    }

    // RFC 3986 section 5.2.2, strict.
    static URL resolve(const URL& ref, const URL& base) {
        // A reference with a scheme stands alone apart from dot removal. Otherwise the scheme
        // comes from the base, and the fragment always comes from the reference.
        if (ref.scheme_) {
            URL t = ref;
            t.path_ = removeDotSegments(ref.path_);
            return t;
        }
        URL t;
        t.scheme_ = base.scheme_;
        t.fragment_ = ref.fragment_;
        if (ref.hasAuthority_) {
            copyAuthority(t, ref);
            t.path_ = removeDotSegments(ref.path_);
            t.query_ = ref.query_;
            return t;
        }
        copyAuthority(t, base);
        // An empty path keeps the base path as it is, and the base query unless the reference has
        // one.
        if (ref.path_.empty()) {
            t.path_ = base.path_;
            t.query_ = ref.query_ ? ref.query_ : base.query_;
            return t;
        }
        if (ref.path_[0] == '/') {
            t.path_ = removeDotSegments(ref.path_);
        } else {
            // A relative path replaces the base's last segment: base "/b/c/d;p" and "../g" merge
            // to "/b/c/../g", which becomes "/b/g". A base with an authority but no path merges
            // under "/".
            std::string merged;
            if (base.hasAuthority_ && base.path_.empty()) {
                merged = "/" + ref.path_;
            } else {
                auto slash = base.path_.rfind('/');
                merged = (slash == std::string::npos ? "" : base.path_.substr(0, slash + 1)) + ref.path_;
            }
            t.path_ = removeDotSegments(merged);
        }
        t.query_ = ref.query_;
        return t;
    }

    // The authority fields move together, hasAuthority_ included, so an absent authority stays
    // absent.
    static void copyAuthority(URL& to, const URL& from) {
        to.hasAuthority_ = from.hasAuthority_;
        to.userInfo_ = from.userInfo_;
        to.user_ = from.user_;
        to.password_ = from.password_;
        to.host_ = from.host_;
        to.portText_ = from.portText_;
        to.port_ = from.port_;
    }
};

std::optional<URL> URL::URLWithString(std::string_view text) {
    return URLParser::parse(text);
}

std::optional<URL> URL::URLWithString(std::string_view text, const URL& base) {
    // Only the reference must parse; the base is used as given.
    auto ref = URLParser::parse(text);
    if (!ref) return std::nullopt;
    return URLParser::resolve(*ref, base);
}

// A relative path is joined to the current directory, or to "/" when that cannot be read. The
// directory flag starts false and then holds what fileExistsAtPath reports, which decides the
// trailing '/'.
URL URL::fileURLWithPath(std::string_view path) {
    std::string absolute(path);
    if (!isAbsolutePath(absolute)) {
        std::error_code ec;
        auto cwd = std::filesystem::current_path(ec);
        absolute = stringByAppendingPathComponent(ec ? "/" : cwd.string(), absolute);
    }
    bool isDirectory = false;
    FileManager::defaultManager().fileExistsAtPath(absolute, &isDirectory);
    return fileURLWithPath(absolute, isDirectory);
}

URL URL::fileURLWithPath(std::string_view path, bool isDirectory) {
    std::string absolute(path);
    if (!isAbsolutePath(absolute)) {
        std::error_code ec;
        auto cwd = std::filesystem::current_path(ec);
        absolute = stringByAppendingPathComponent(ec ? "/" : cwd.string(), absolute);
    }
    // Directory URLs end in '/', which path() later drops.
    if (isDirectory && absolute.back() != '/') absolute += '/';
    URL url;
    url.scheme_ = "file";
    url.hasAuthority_ = true;
    url.host_ = "";
    // Keeps '/' and the pchar characters; '%', '?', '#', spaces and non-ASCII bytes are escaped,
    // so the path cannot be read as a query or fragment.
    static const std::string kPathKeep = std::string(kURLUnreservedCharacters) + "/!$&'()*+,;=:@";
    url.path_ = percentEncode(absolute, kPathKeep);
    return url;
}

// Parts are joined in stored form, escapes as parsed; a port that is present but empty still
// writes its ':'.
std::string URL::absoluteString() const {
    std::string out;
    if (scheme_) out += *scheme_ + ":";
    if (hasAuthority_) {
        out += "//";
        if (userInfo_) out += *userInfo_ + "@";
        if (host_) out += *host_;
        if (portText_) out += ":" + *portText_;
    }
    out += path_;
    if (query_) out += "?" + *query_;
    if (fragment_) out += "#" + *fragment_;
    return out;
}

// The decoded path, or the raw one when decoding fails. One trailing '/' is dropped unless the
// path is only "/", so "/tmp/dir/" gives "/tmp/dir".
std::string URL::path() const {
    std::string decoded = percentDecode(path_).value_or(path_);
    if (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
    return decoded;
}

std::string URL::lastPathComponent() const {
    return ns::lastPathComponent(path());
}

std::string URL::pathExtension() const {
    return ns::pathExtension(path());
}

URL URL::URLByAppendingPathComponent(std::string_view component) const {
    URL out = *this;
    static const std::string kPathKeep = std::string(kURLUnreservedCharacters) + "/!$&'()*+,;=:@";
    if (!out.path_.empty() && out.path_.back() != '/')
        out.path_ += '/';
    else if (out.path_.empty() && out.hasAuthority_)
        out.path_.push_back('/');
    // The component is escaped with the same set as file paths, so a '/' inside it still separates
    // segments.
    out.path_ += percentEncode(component, kPathKeep);
    return out;
}

bool operator==(const URL& a, const URL& b) {
    // File URLs compare by standardized decoded path, so query, fragment and a trailing '/' do not
    // count. Other URLs compare by exact text, where escape case and a trailing '/' do count.
    if (a.isFileURL() && b.isFileURL())
        return stringByStandardizingPath(a.path()) == stringByStandardizingPath(b.path());
    return a.absoluteString() == b.absoluteString();
}

}  // namespace ns
