/*
 * Exercises URL parsing, printing, resolution against a base, and file-path conversion.
 * URLWithString returns an empty result for malformed text, so callers test it before use.
 * fileURLWithPath always yields a URL. Printing is stable: if a printed URL is parsed and printed
 * again, the text is the same.
 */
#include <gtest/gtest.h>

#include "Foundation/URL.h"
#include "support/TempDir.h"

namespace {

using ns::URL;

// Scheme and host come back lowercased, while user, password and fragment keep their case. path()
// is percent-decoded and drops the trailing slash. query() stays encoded, and absoluteString keeps
// both the original escapes and the slash.
TEST(URL, ComponentsAndStablePrinting) {
    auto url = URL::URLWithString("HTTP://User:Pw@Example.COM:8765/mavelotte/a%20b/?x=1&y=%E4%B8%AD#Top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "http");
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->port(), 8765);
    EXPECT_EQ(url->user(), "User");
    EXPECT_EQ(url->password(), "Pw");
    EXPECT_EQ(url->path(), "/mavelotte/a b");
    EXPECT_EQ(url->query(), "x=1&y=%E4%B8%AD");
    EXPECT_EQ(url->fragment(), "Top");
    std::string printed = url->absoluteString();
    EXPECT_EQ(printed, "http://User:Pw@example.com:8765/mavelotte/a%20b/?x=1&y=%E4%B8%AD#Top");
    EXPECT_EQ(URL::URLWithString(printed)->absoluteString(), printed);

    // With nothing after the host, path() is empty text, while the absent port and query read as
    // false.
    auto bare = URL::URLWithString("http://h");
    EXPECT_EQ(bare->path(), "");
    EXPECT_FALSE(bare->port());
    EXPECT_FALSE(bare->query());
    // A reference without a scheme still parses, and only the part before '?' becomes its path.
    auto relative = URL::URLWithString("news/list.json?page=2");
    EXPECT_FALSE(relative->scheme());
    EXPECT_FALSE(relative->host());
    EXPECT_EQ(relative->path(), "news/list.json");
    EXPECT_EQ(URL::URLWithString("mailto:someone@example.com")->path(), "someone@example.com");
}

// Each case breaks one rule: a space, raw non-ASCII, a bad or short percent escape, a second '#',
// a port above 65535 or with letters, an unclosed bracket, a scheme starting with a digit, a
// brace, quote or backslash, or an empty scheme.
TEST(URL, MalformedTextGivesNone) {
    for (const char* bad : {"", "http://a b/", "http://h/中文", "http://h/%zz", "http://h/%4",
                            "http://h/a#b#c", "http://h:99999/", "http://h:8a/", "http://[::1/", "1http://h/",
                            "http://h/a{b}", "http://h/\"q\"", "http://h/\\x", ":nothing"}) {
        EXPECT_FALSE(URL::URLWithString(bad)) << bad;
    }
    EXPECT_TRUE(URL::URLWithString("http://[::1]:8765/x"));
    EXPECT_TRUE(URL::URLWithString("http://127.0.0.1:8765/mavelotte/userpic.json"));
}

// Dot segments are removed after the reference is merged with the base path, and '..' never climbs
// above the root. For example, '../../../g' against /b/c/d;p gives /g. A reference with its own
// scheme ignores the base and is lowercased.
TEST(URL, ResolutionAgainstABase) {
    auto base = URL::URLWithString("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    struct Case {
        const char* reference;
        const char* resolved;
    } cases[] = {
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"HTTPS://X/y", "https://x/y"},
    };
    for (const auto& c : cases) {
        auto resolved = URL::URLWithString(c.reference, *base);
        ASSERT_TRUE(resolved) << c.reference;
        EXPECT_EQ(resolved->absoluteString(), c.resolved) << c.reference;
    }
    // The base path ends in '/', so the relative path is appended after it rather than replacing a
    // last segment.
    auto api = URL::URLWithString("http://127.0.0.1:8765/");
    EXPECT_EQ(URL::URLWithString("mavelotte/news.json", *api)->absoluteString(),
              "http://127.0.0.1:8765/mavelotte/news.json");
}

TEST(URL, FileURLs) {
    testing_support::TempDir dir;
    // Space and non-ASCII bytes are percent-encoded in the printed form, and path() returns the
    // decoded text.
    URL file = URL::fileURLWithPath("/tmp/a b/中.png");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b/%E4%B8%AD.png");
    EXPECT_EQ(file.path(), "/tmp/a b/中.png");
    EXPECT_EQ(file.lastPathComponent(), "中.png");
    EXPECT_EQ(file.pathExtension(), "png");
    EXPECT_EQ(URL::URLWithString(file.absoluteString())->path(), "/tmp/a b/中.png");

    URL folder = URL::fileURLWithPath(dir.path());
    // A path naming an existing directory prints with a trailing '/', yet path() still equals the
    // text given.
    EXPECT_EQ(folder.absoluteString().back(), '/');
    EXPECT_EQ(folder.path(), dir.path());
    // Dot segments are normalized before comparison, and the scheme takes part in equality.
    EXPECT_EQ(URL::fileURLWithPath("/x/./y/../z"), URL::fileURLWithPath("/x/z"));
    EXPECT_FALSE(URL::fileURLWithPath("/x/z") == *URL::URLWithString("http://x/z"));
    EXPECT_FALSE(URL::URLWithString("http://h/a")->isFileURL());
    // Appending a component inserts a '/' and percent-encodes the space.
    EXPECT_EQ(URL::URLWithString("http://h/a")->URLByAppendingPathComponent("b c").absoluteString(),
              "http://h/a/b%20c");
}

}  // namespace
