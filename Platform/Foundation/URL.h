#pragma once
// URLs as RFC 3986 defines them. Text that is not a URL reference (a blank, a non-ASCII character, a bad
// %-escape, a second "#", a bad port, an empty text) gives none, as the phone's URLWithString: does.
// absoluteString() re-serialises with the scheme and host in lower case and everything else as given, so
// parse-then-print is stable and may serve as a cache key.

#include <optional>
#include <string>
#include <string_view>

namespace ns {

class URL {
public:
    static std::optional<URL> URLWithString(std::string_view text);
    // The reference resolved against the base (RFC 3986 section 5), e.g. "news/list.json" against
    // "http://127.0.0.1:8765/mavelotte/".
    static std::optional<URL> URLWithString(std::string_view text, const URL& base);
    // A file URL of an absolute path (a relative one is taken from the current folder). The one-argument form
    // ends the URL in "/" when the path is an existing folder.
    static URL fileURLWithPath(std::string_view path);
    static URL fileURLWithPath(std::string_view path, bool isDirectory);

    std::string absoluteString() const;
    const std::optional<std::string>& scheme() const { return scheme_; }  // lower case
    const std::optional<std::string>& host() const { return host_; }  // lower case; none without authority
    std::optional<int> port() const { return port_; }
    const std::optional<std::string>& user() const { return user_; }
    const std::optional<std::string>& password() const { return password_; }
    // The path with %-escapes decoded and a trailing "/" dropped (except for "/" itself), as the phone gives
    // it.
    std::string path() const;
    const std::string& encodedPath() const { return path_; }  // as written
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    bool isFileURL() const { return scheme_ && *scheme_ == "file"; }
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    URL URLByAppendingPathComponent(std::string_view component) const;

    // File URLs compare by standardised path; others by absoluteString.
    friend bool operator==(const URL& a, const URL& b);

private:
    URL() = default;
    std::optional<std::string> scheme_;
    bool hasAuthority_ = false;
    std::optional<std::string> userInfo_;  // as written
    std::optional<std::string> user_, password_;
    std::optional<std::string> host_;
    std::optional<std::string> portText_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;

    friend struct URLParser;
};

}  // namespace ns
