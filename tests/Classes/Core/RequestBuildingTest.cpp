/*
 * Checks how the base-URL clients build requests without sending any: query and path escaping,
 * client headers, default parameters, form and JSON bodies, and rebuilding a request with added
 * fields for a resend. Each test makes its own client against a fixed local base URL, so settings
 * changed in one test cannot reach another.
 */
#include <gtest/gtest.h>

#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Net/QueryString.h"

namespace {

// Nothing connects to this address; the tests only read the requests built against it.
std::shared_ptr<HXNewsNetworkClientWithBaseURL> makeClient() {
    return std::make_shared<HXNewsNetworkClientWithBaseURL>("http://127.0.0.1:8765/");
}

// The body bytes as text; empty when a request has no body, as for GET.
std::string body(const net::URLRequest& request) {
    return ns::stringFromData(request.HTTPBody());
}

// A Base64 value survives because +, / and = become %2B, %2F and %3D. GET requests ignore the
// local cache and use pipelining, and the header names are compared in their exact order.
TEST(RequestBuilding, EnvelopeGetCarriesTheEscapedKeyAndTheClientHeaders) {
    const auto client = makeClient();
    const net::URLRequest request = client->normalRequestWithMethod(
        "GET", "mavelotte/article_list.json", ns::Value(ns::Dictionary{{"key", "ab+c/d=="}}));
    EXPECT_EQ(request.URL(), "http://127.0.0.1:8765/mavelotte/article_list.json?key=ab%2Bc%2Fd%3D%3D");
    EXPECT_EQ(request.HTTPMethod(), "GET");
    EXPECT_EQ(request.cachePolicy(), net::NSURLRequestReloadIgnoringLocalCacheData);
    EXPECT_TRUE(request.HTTPShouldUsePipelining());
    std::vector<std::string> names;
    for (const auto& [name, value] : request.allHTTPHeaderFields()) names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Accept-Encoding", "Accept-Language", "User-Agent", "Accept"}));
    EXPECT_EQ(request.valueForHTTPHeaderField("Accept"), "application/json");
    EXPECT_EQ(request.valueForHTTPHeaderField("Accept-Encoding"), "gzip");
    EXPECT_EQ(request.valueForHTTPHeaderField("Accept-Language"), "*");
}

// Only letters, digits, '-', '.' and '_' stay as they are; every other character, including '~'
// and space, is percent-encoded, and each UTF-8 byte is escaped on its own.
TEST(RequestBuilding, QueryValuesEscapeEveryDelimiter) {
    const auto client = makeClient();
    struct Case {
        std::string value;
        std::string escaped;
    };
    const Case cases[] = {
        {"?!@#$^&%*+=", "%3F%21%40%23%24%5E%26%25%2A%2B%3D"},
        {",:;'\"`<>()", "%2C%3A%3B%27%22%60%3C%3E%28%29"},
        {"[]{}/\\|~ ", "%5B%5D%7B%7D%2F%5C%7C%7E%20"},
        {"aZ09-._", "aZ09-._"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto request =
            client->normalRequestWithMethod("GET", "p.json", ns::Value(ns::Dictionary{{"v", c.value}}));
        EXPECT_EQ(request.URL(), "http://127.0.0.1:8765/p.json?v=" + c.escaped);
    }
}

// Spaces, quotes, angle brackets and non-ASCII bytes in the path are escaped, while '/', '?', '&'
// and '=' are kept; parameters for a path that already has a query follow it with '&', not a
// second '?'.
TEST(RequestBuilding, PathIsEscapedButKeepsItsDelimiters) {
    const auto client = makeClient();
    struct Case {
        std::string path;
        std::string url;
    };
    const Case cases[] = {
        {"mavelotte/a b\xE4\xB8\xAD.json", "http://127.0.0.1:8765/mavelotte/a%20b%E4%B8%AD.json"},
        {"a/\"q\"<x>.json", "http://127.0.0.1:8765/a/%22q%22%3Cx%3E.json"},
        {"list.json?x=1&y=2", "http://127.0.0.1:8765/list.json?x=1&y=2&key=v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Only the path with a query gets a parameter, so the other two URLs end without one.
        const auto parameters =
            c.path.find('?') != std::string::npos ? ns::Value(ns::Dictionary{{"key", "v"}}) : ns::Value();
        EXPECT_EQ(client->normalRequestWithMethod("GET", c.path, parameters).URL(), c.url);
    }
}

// A given parameter beats a default of the same name, and setting a default to an empty value
// removes it ("gone" never appears). Default query parameters are written into the path before the
// given ones, so the URL reads q=1&a=given&b=kept.
TEST(RequestBuilding, DefaultsNeverOverrideGivenParameters) {
    const auto client = makeClient();
    client->setDefaultParameter("a", "default");
    client->setDefaultParameter("b", "kept");
    client->setDefaultParameter("gone", "x");
    client->setDefaultParameter("gone", ns::Value());
    client->setDefaultQueryParameter("q", "1");

    EXPECT_EQ(
        client->normalRequestWithMethod("GET", "p.json", ns::Value(ns::Dictionary{{"a", "given"}})).URL(),
        "http://127.0.0.1:8765/p.json?q=1&a=given&b=kept");
    const ns::Value merged =
        client->parametersByAppendDefaultParameters(ns::Value(ns::Dictionary{{"a", "given"}}));
    EXPECT_EQ(merged, ns::Value(ns::Dictionary{{"a", "given"}, {"b", "kept"}}));
    EXPECT_EQ(client->parametersByAppendDefaultParameters(ns::Value()),
              ns::Value(ns::Dictionary{{"a", "default"}, {"b", "kept"}}));
    EXPECT_EQ(client->pathByAppendDefaultQueryParameters("p.json?z=0"), "p.json?z=0&q=1");

    // Without defaults asked for, neither kind applies, but the configuration block still does.
    int configured = 0;
    HXNetworkBaseClient plain("http://127.0.0.1:8765/", [&](net::URLRequest& request) {
        ++configured;
        request.setValue("yes", "X-Configured");
    });
    plain.setDefaultParameter("a", "default");
    plain.setDefaultQueryParameter("q", "1");
    // With defaults turned off neither kind applies, while the configuration block still adds its
    // header.
    const auto request = plain.requestWithMethod("GET", "p.json", ns::Value(), "normal", false);
    EXPECT_EQ(request.URL(), "http://127.0.0.1:8765/p.json");
    EXPECT_EQ(request.valueForHTTPHeaderField("X-Configured"), "yes");
    // The multipart request gets the default query parameter but not the block's header; the count
    // of 1 shows the block ran only for the first request.
    const auto multipart = plain.multipartFormRequestWithMethod("POST", "up.json", ns::Value(), nullptr);
    EXPECT_EQ(multipart.URL(), "http://127.0.0.1:8765/up.json?q=1");
    EXPECT_EQ(multipart.valueForHTTPHeaderField("X-Configured"), std::nullopt);
    EXPECT_EQ(configured, 1);
}

// POST parameters go into a form body with a space as %20, the URL keeps no query, and pipelining
// is off.
TEST(RequestBuilding, PostFormBody) {
    const auto client = makeClient();
    const auto request = client->normalRequestWithMethod("POST", "p.json",
                                                         ns::Value(ns::Dictionary{{"a", "1 2"}, {"b", "x"}}));
    EXPECT_EQ(request.URL(), "http://127.0.0.1:8765/p.json");
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"),
              "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(body(request), "a=1%202&b=x");
    EXPECT_FALSE(request.HTTPShouldUsePipelining());
}

// For GET and DELETE the added fields follow any existing query, for POST they join the form body,
// and the rebuilt request never changes the wrapper's own.
TEST(RequestBuilding, ResendRequestAddsFields) {
    const auto client = makeClient();
    struct Case {
        std::string method;
        std::string path;
        ns::Value parameters;
        net::HTTPClientParameterEncoding encoding;
        ns::Dictionary fields;
        std::string url;
        std::string body;
    };
    const ns::Dictionary added{{"n", "2"}};
    const Case cases[] = {
        {"GET", "p.json", ns::Value(), net::FormURLParameterEncoding, {}, "http://127.0.0.1:8765/p.json", ""},
        {"GET", "p.json", ns::Value(), net::FormURLParameterEncoding, added,
         "http://127.0.0.1:8765/p.json?n=2", ""},
        {"GET", "p.json", ns::Value(ns::Dictionary{{"k", "1"}}), net::FormURLParameterEncoding, added,
         "http://127.0.0.1:8765/p.json?k=1&n=2", ""},
        {"DELETE", "p.json", ns::Value(), net::FormURLParameterEncoding, added,
         "http://127.0.0.1:8765/p.json?n=2", ""},
        {"POST", "p.json", ns::Value(), net::FormURLParameterEncoding, added, "http://127.0.0.1:8765/p.json",
         "n=2"},
        {"POST", "p.json", ns::Value(ns::Dictionary{{"k", "1"}}), net::FormURLParameterEncoding, added,
         "http://127.0.0.1:8765/p.json", "k=1&n=2"},
        // A body member wins over a given field of the same name.
        {"POST", "p.json", ns::Value(ns::Dictionary{{"n", "body"}, {"k", "1"}}), net::JSONParameterEncoding,
         ns::Dictionary{{"n", "2"}, {"m", "3"}}, "http://127.0.0.1:8765/p.json",
         R"({"n":"body","m":"3","k":"1"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.url);
        // The encoding is set on the shared client for each case; all but the last case use form
        // encoding.
        client->setParameterEncoding(c.encoding);
        const auto request = client->normalRequestWithMethod(c.method, c.path, c.parameters);
        const auto wrapper = client->wrapperWithRequest(request, nullptr, nullptr);
        wrapper->setClient(client);
        const auto resent = wrapper->requestWithResendProperties(c.fields);
        EXPECT_EQ(resent.URL(), c.url);
        EXPECT_EQ(body(resent), c.body);
        EXPECT_EQ(wrapper->request().URL(), request.URL());  // the handle keeps its own request
    }
}

}  // namespace
