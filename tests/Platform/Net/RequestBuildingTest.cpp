/*
 * Checks how HTTPClient and the query-string helpers turn a method, a path and parameters into a
 * URLRequest, without sending anything. The tests cover escaping, nested query pairs, default
 * headers, resolution against the base URL, body encodings, multipart layout, and which registered
 * operation class a request is given. The RequestBuilding fixture installs the test settings on
 * Bundle before each test and clears them after, so the clients built there see those settings.
 * The QueryString tests do not use the fixture.
 */
#include <gtest/gtest.h>

#include "Crypto/Base64.h"
#include "Crypto/DES.h"
#include "Foundation/Bundle.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/PropertyListSerialization.h"
#include "Net/HTTPClient.h"
#include "Net/ImageRequestOperation.h"
#include "Net/JSONRequestOperation.h"
#include "Net/QueryString.h"
#include "Net/XMLRequestOperation.h"
#include "NetTestSupport.h"

namespace {

using net::HTTPClient;

class RequestBuilding : public ::testing::Test {
protected:
    void SetUp() override { ns::Bundle::setSettingsOverride(nettest::testSettings()); }
    // The override is set through a static call, so it is cleared with nullopt to keep it from
    // leaking into later tests.
    void TearDown() override { ns::Bundle::setSettingsOverride(std::nullopt); }
};

// Letters, digits and "-", "." and "_" pass through unchanged. Every other byte is written as "%"
// plus two upper-case hex digits, and a space becomes %20, not "+". Multi-byte UTF-8 characters
// are escaped one byte at a time.
TEST(QueryString, EscapesValuesWithTheClientsThirtyExtraCharacters) {
    struct Case {
        std::string value;
        std::string escaped;
    };
    const Case cases[] = {
        {"abcXYZ019-._", "abcXYZ019-._"},
        {"?!@#$^&%*+=", "%3F%21%40%23%24%5E%26%25%2A%2B%3D"},
        {",:;'\"`<>()", "%2C%3A%3B%27%22%60%3C%3E%28%29"},
        {"[]{}/\\|~ ", "%5B%5D%7B%7D%2F%5C%7C%7E%20"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},  // a Chinese character: its three UTF-8 bytes
        {"a\nb", "a%0Ab"},
        {"/rlZt9RkL8s=", "%2FrlZt9RkL8s%3D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(net::percentEscapedQueryValue(c.value), c.escaped) << c.value;
    }
}

// Pairs keep the dictionary's order. A nested dictionary gives name[key], an array repeats name[]
// once per item, null writes only the name, and true writes 1. Names are never escaped, only
// values are. A missing value or a top-level array gives an empty string.
TEST(QueryString, PairsFollowDictionaryOrderWithNestedForms) {
    const ns::Value parameters(ns::Dictionary{
        {"zeta", "1"},
        {"name with space", "a b"},  // names are written as given
        {"user", ns::Dictionary{{"id", 7}, {"tags", ns::Array{"x", "y"}}}},
        {"list", ns::Array{1, 2}},
        {"none", ns::Value::null()},
        {"alpha", true},
    });
    EXPECT_EQ(net::queryStringFromParameters(parameters),
              "zeta=1&name with "
              "space=a%20b&user[id]=7&user[tags][]=x&user[tags][]=y&list[]=1&list[]=2&none&alpha=1");
    EXPECT_EQ(net::queryStringFromParameters(ns::Value()), "");
    EXPECT_EQ(net::queryStringFromParameters(ns::Value(ns::Array{1})), "");
}

// A request starts from the default headers in the same order the client keeps them.
TEST_F(RequestBuilding, ClientStartsWithThreeDefaultHeadersInOrder) {
    HTTPClient client(std::string("http://127.0.0.1:8765/"));
    const auto headers = client.defaultHeaders();
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers.fields()[0], (std::pair<std::string, std::string>("Accept-Encoding", "gzip")));
    EXPECT_EQ(headers.fields()[1], (std::pair<std::string, std::string>("Accept-Language", "*")));
    EXPECT_EQ(headers.fields()[2], (std::pair<std::string, std::string>(
                                       "User-Agent", "com.dunmar.mavelotte/1.0 (iPhone OS 7.0, iPhone)")));

    // Re-setting a name keeps its place; a new one goes last; none removes.
    client.setDefaultHeader("accept-language", "zh");
    client.setDefaultHeader("Accept", "application/json");
    client.setDefaultHeader("Accept-Encoding", std::nullopt);
    const auto request = client.requestWithMethod("GET", "a.json");
    const auto& fields = request.allHTTPHeaderFields().fields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].first, "Accept-Language");
    EXPECT_EQ(fields[0].second, "zh");
    EXPECT_EQ(fields[1].first, "User-Agent");
    EXPECT_EQ(fields[2].first, "Accept");
}

// Case by case: a base without a trailing "/" gets one, the host is lower-cased, an absolute path
// ignores the base, and a client with no base accepts only absolute URLs.
TEST_F(RequestBuilding, PathsResolveAgainstTheBase) {
    struct Case {
        std::optional<std::string> base;
        std::string path;
        std::string url;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8765/", "mavelotte/article_list.json",
         "http://127.0.0.1:8765/mavelotte/article_list.json"},
        {"http://127.0.0.1:8765", "mavelotte/a.json", "http://127.0.0.1:8765/mavelotte/a.json"},
        {"http://Host:8765/api", "list.json", "http://host:8765/api/list.json"},  // the base gets its "/"
        {"http://127.0.0.1:8765/", "http://other/x.png", "http://other/x.png"},
        {std::nullopt, "http://example.com/a.mp3", "http://example.com/a.mp3"},
    };
    for (const Case& c : cases) {
        HTTPClient client(c.base);
        EXPECT_EQ(client.requestWithMethod("GET", c.path).URL(), c.url) << c.path;
    }
}

TEST_F(RequestBuilding, EnvelopeGoesIntoTheQueryOfGetRequests) {
    HTTPClient client(std::string("http://127.0.0.1:8765/"));
    const std::string key =
        crypto::base64Encode(crypto::desECBEncrypt("0123456789abcdef", nettest::cipherKey));
    // Pinning the encrypted key keeps the expected URL fixed. In it, only the "/" needs escaping,
    // as %2F.
    ASSERT_EQ(key, "i7R6DPCpYm0p0XQDeov2tv65WbfUZC/L");
    const auto request = client.requestWithMethod("GET", "mavelotte/article_list.json",
                                                  ns::Value(ns::Dictionary{{"key", key}}));
    EXPECT_EQ(request.URL(),
              "http://127.0.0.1:8765/mavelotte/article_list.json?key=i7R6DPCpYm0p0XQDeov2tv65WbfUZC%2FL");
    EXPECT_EQ(request.HTTPMethod(), "GET");
    EXPECT_TRUE(request.HTTPBody().empty());
    // The defaults checked are ignoring the local cache, a 60-second timeout and pipelining on.
    EXPECT_EQ(request.cachePolicy(), net::NSURLRequestReloadIgnoringLocalCacheData);
    EXPECT_EQ(request.timeoutInterval(), 60);
    EXPECT_TRUE(request.HTTPShouldUsePipelining());

    // A path with a query already gets "&"; HEAD and DELETE carry parameters in the query too.
    const ns::Value one(ns::Dictionary{{"a", "1"}});
    EXPECT_EQ(client.requestWithMethod("GET", "x.json?page=2", one).URL(),
              "http://127.0.0.1:8765/x.json?page=2&a=1");
    EXPECT_EQ(client.requestWithMethod("HEAD", "x", one).URL(), "http://127.0.0.1:8765/x?a=1");
    EXPECT_EQ(client.requestWithMethod("DELETE", "x", one).URL(), "http://127.0.0.1:8765/x?a=1");
}

// Form encoding is the default and escapes values the same way as the query. JSON encoding writes
// the characters as UTF-8 without escaping them. The property-list body is checked by
// round-tripping it, not by its exact bytes.
TEST_F(RequestBuilding, BodyParametersFollowTheParameterEncoding) {
    HTTPClient client(std::string("http://127.0.0.1:8765/"));
    const ns::Value parameters(ns::Dictionary{{"name", "中 文"}, {"n", 2}});

    auto form = client.requestWithMethod("POST", "p", parameters);
    EXPECT_EQ(form.URL(), "http://127.0.0.1:8765/p");
    EXPECT_EQ(form.valueForHTTPHeaderField("Content-Type"),
              "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(ns::stringFromData(form.HTTPBody()), "name=%E4%B8%AD%20%E6%96%87&n=2");

    client.setParameterEncoding(net::JSONParameterEncoding);
    auto json = client.requestWithMethod("PUT", "p", parameters);
    EXPECT_EQ(json.valueForHTTPHeaderField("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(ns::stringFromData(json.HTTPBody()), "{\"name\":\"中 文\",\"n\":2}");

    client.setParameterEncoding(net::PropertyListParameterEncoding);
    auto plist = client.requestWithMethod("POST", "p", parameters);
    EXPECT_EQ(plist.valueForHTTPHeaderField("Content-Type"), "application/x-plist; charset=utf-8");
    const auto back = ns::PropertyListSerialization::propertyListWithData(plist.HTTPBody());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, parameters);

    // No parameters: no body and no Content-Type.
    auto bare = client.requestWithMethod("POST", "p");
    EXPECT_TRUE(bare.HTTPBody().empty());
    EXPECT_FALSE(bare.valueForHTTPHeaderField("Content-Type"));
}

// The boundary is random per body, so it is read back from Content-Type and the expected body is
// rebuilt around it. The fields come in dictionary order (b, then a), then the file part, then the
// closing boundary with a trailing "--". A quote in the filename is written as %22.
TEST_F(RequestBuilding, MultipartBodyHoldsFieldsThenAppendedParts) {
    HTTPClient client(std::string("http://127.0.0.1:8765/"));
    const auto request = client.multipartFormRequestWithMethod(
        "POST", "mavelotte/userpic.json", ns::Value(ns::Dictionary{{"b", "2"}, {"a", "1"}}),
        [](net::MultipartFormData& form) {
            form.appendPartWithFileData(ns::dataFromString("PNG"), "upload", "x\"y.png", "image/png");
        });
    const auto type = request.valueForHTTPHeaderField("Content-Type");
    ASSERT_TRUE(type);
    const std::string prefix = "multipart/form-data; boundary=";
    ASSERT_EQ(type->rfind(prefix, 0), 0u);
    const std::string boundary = type->substr(prefix.size());
    EXPECT_GE(boundary.size(), 16u);
    const std::string body = ns::stringFromData(request.HTTPBody());
    const std::string expected =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n2\r\n" + "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n" + "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"x%22y.png\"\r\n"
        "Content-Type: image/png\r\n\r\nPNG\r\n" +
        "--" + boundary + "--\r\n";
    EXPECT_EQ(body, expected);
    // Each body has a boundary of its own.
    EXPECT_NE(net::MultipartFormData().boundary(), net::MultipartFormData().boundary());
}

// A class accepts a request by its path extension or by a type in its Accept header, even one with
// q-values. Without any match, the plain operation is used. When several classes accept, the one
// registered last wins.
TEST_F(RequestBuilding, LastRegisteredOperationClassThatAcceptsWins) {
    HTTPClient client(std::string("http://127.0.0.1:8765/"));
    auto kind = [&](const net::URLRequest& request) {
        return client.HTTPRequestOperationWithRequest(request, nullptr, nullptr)->className();
    };
    net::URLRequest json = client.requestWithMethod("GET", "a.json");
    net::URLRequest xml = client.requestWithMethod("GET", "feed.xml");
    net::URLRequest png = client.requestWithMethod("GET", "a.png");
    net::URLRequest acceptsJSON = client.requestWithMethod("GET", "plain");
    acceptsJSON.setValue("text/plain;q=0.5, application/json", "Accept");
    EXPECT_EQ(kind(json), "AFHTTPRequestOperation");  // nothing registered yet

    client.registerHTTPOperationClass<net::JSONRequestOperation>();
    client.registerHTTPOperationClass<net::XMLRequestOperation>();
    client.registerHTTPOperationClass<net::ImageRequestOperation>();
    EXPECT_EQ(kind(json), "AFJSONRequestOperation");
    EXPECT_EQ(kind(acceptsJSON), "AFJSONRequestOperation");
    EXPECT_EQ(kind(xml), "AFXMLRequestOperation");
    EXPECT_EQ(kind(png), "AFImageRequestOperation");
    EXPECT_EQ(kind(client.requestWithMethod("GET", "plain")), "AFHTTPRequestOperation");

    // A request both accept goes to the one registered last; registering again moves a class to the front.
    net::URLRequest both = client.requestWithMethod("GET", "a.json");
    both.setValue("image/png", "Accept");
    EXPECT_EQ(kind(both), "AFImageRequestOperation");
    client.registerHTTPOperationClass<net::JSONRequestOperation>();
    EXPECT_EQ(kind(both), "AFJSONRequestOperation");
    client.unregisterHTTPOperationClass<net::JSONRequestOperation>();
    EXPECT_EQ(kind(both), "AFImageRequestOperation");
}

}  // namespace
