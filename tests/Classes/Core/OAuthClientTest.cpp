/*
 * Checks OAuth 1 signing: the signature base string and HMAC-SHA1 helpers, how the base URI is
 * normalised, and the Authorization header the client adds. ExampleClient fixes the nonce and the
 * manual clock fixes the timestamp, so signatures repeat exactly and can be compared with values
 * worked out apart from this code. headerParameters parses the header back into a map, so tests
 * compare pairs without regard to their order. The last test checks that headers can be turned off
 * and that the OAuth 2 client adds none.
 */
#include <gtest/gtest.h>

#include <map>

#include "Core/HXNetworkOAuth2Client.h"
#include "Core/HXNetworkOAuthClient.h"
#include "Foundation/ManualClock.h"
#include "Foundation/TextHelpers.h"

namespace {

// The request of RFC 5849's signature example (section 3.4.1.1): its query, its form body "c2&a3=2+q" and its
// credentials.
constexpr const char* kExampleQuery = "request?b5=%3D%253D&a3=a&c%40=&a2=r%20b";
// Pairs are sorted by name and then by value, so "a3=2 q" comes before "a3=a". Each pair is
// encoded and the whole is encoded again: a space becomes %20 and then %2520, and "c@" becomes
// c%40 and then c%2540.
constexpr const char* kExampleBaseString =
    "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q"
    "%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D%26c2%3D%26oauth_consumer_"
    "key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_m"
    "ethod%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk"
    "9d7dh3k39sjv7";

// A client whose nonce is the example's.
class ExampleClient : public HXNetworkOAuthClient {
public:
    using HXNetworkOAuthClient::HXNetworkOAuthClient;

protected:
    // A fixed nonce makes the signature the same on every run.
    std::string nonce() const override { return "7d8f3e4a"; }
};

std::shared_ptr<ExampleClient> exampleClient() {
    // The consumer secret and the token secret together form the signing key, as the signature
    // calls below pass them.
    auto client = std::make_shared<ExampleClient>("http://example.com/");
    client->setConsumerKey("9djdj82h48djs9d2");
    client->setConsumerSecret("j49sk3j29djd");
    client->setTokenKey("kkg2d1bg8f75shh5");
    client->setTokenSecret("dh893hdasih9");
    return client;
}

// The header's parameters, decoded back from `name="value", ...` after "OAuth ".
std::map<std::string, std::string> headerParameters(const std::string& header) {
    std::map<std::string, std::string> parameters;
    // The header must start with "OAuth "; parsing begins at 6, the length of that prefix.
    EXPECT_EQ(header.rfind("OAuth ", 0), 0u) << header;
    std::size_t at = 6;
    while (at < header.size()) {
        // Each pair reads name="value". The loop stops when no further opening or closing quote is
        // found.
        const std::size_t equals = header.find("=\"", at);
        const std::size_t close = header.find('"', equals + 2);
        if (equals == std::string::npos || close == std::string::npos) break;
        const std::string name = header.substr(at, equals - at);
        const std::string value = header.substr(equals + 2, close - equals - 2);
        // Values are percent-decoded. One that fails to decode becomes "?", so it shows up as a
        // mismatch.
        parameters[name] = ns::percentDecode(value).value_or("?");
        at = close + 1;
        // Skips the ", " that separates pairs.
        if (header.compare(at, 2, ", ") == 0) at += 2;
    }
    return parameters;
}

TEST(OAuthSignature, BaseStringOfTheRFCExample) {
    const std::vector<HXNetworkOAuthClient::Parameter> parameters{
        {"oauth_consumer_key", "9djdj82h48djs9d2"},
        {"oauth_token", "kkg2d1bg8f75shh5"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131201"},
        {"oauth_nonce", "7d8f3e4a"},
        {"c2", ""},
        {"a3", "2 q"},
    };
    // The query pairs of the URL are merged with the given ones before sorting.
    EXPECT_EQ(HXNetworkOAuthClient::signatureBaseString(
                  "POST", std::string("http://example.com/") + kExampleQuery, parameters),
              kExampleBaseString);
    // HMAC-SHA1 of that text under "j49sk3j29djd&dh893hdasih9", worked out apart from this code.
    EXPECT_EQ(HXNetworkOAuthClient::signature(kExampleBaseString, "j49sk3j29djd", "dh893hdasih9"),
              "r6/TJjbCOr97/+UU0NsvSne7s5g=");
}

TEST(OAuthSignature, BaseURIKeepsANonDefaultPortOnly) {
    struct Case {
        const char* url;
        const char* uri;
    };
    // The first two are the RFC's own examples (section 3.4.1.2).
    const Case cases[] = {
        {"http://EXAMPLE.COM:80/r%20v/X?id=123", "http://example.com/r%20v/X"},
        {"https://www.example.net:8080/?q=1", "https://www.example.net:8080/"},
        {"https://example.net:443/a", "https://example.net/a"},
        {"http://example.net:8765/mavelotte/x.json", "http://example.net:8765/mavelotte/x.json"},
        {"http://example.net", "http://example.net/"},
    };
    for (const Case& c : cases) {
        const std::string base = HXNetworkOAuthClient::signatureBaseString("GET", c.url, {});
        // The base string starts with "GET&", so the text from offset 4 up to the next & is the
        // encoded base URI. The cases show that the host is lowered, 80 for http and 443 for https
        // are dropped, other ports are kept, the query goes, and an empty path becomes "/".
        const std::string uri = base.substr(4, base.find('&', 4) - 4);
        EXPECT_EQ(ns::percentDecode(uri), c.uri) << c.url;
    }
}

TEST(OAuthSignature, EveryValueOfARepeatedNameIsSigned) {
    const std::string base =
        HXNetworkOAuthClient::signatureBaseString("GET", "http://h/p?a=2&a=1&b", {{"a", "3"}});
    // All three values of a are kept and sorted as 1, 2, 3. A name with no value, b, is signed as
    // "b=".
    EXPECT_EQ(base, "GET&http%3A%2F%2Fh%2Fp&a%3D1%26a%3D2%26a%3D3%26b%3D");
}

TEST(OAuthClient, PostSignsItsBodyAndTheQuery) {
    // The timestamp matches the one in the example.
    ns::testing::manualClock().setNow(137131201);
    auto client = exampleClient();
    // Under the default form encoding the POST parameters go into the body, and they are signed
    // together with the query pairs.
    const net::URLRequest request = client->_requestWithMethod(
        "POST", kExampleQuery, ns::Value(ns::Dictionary{{"c2", ""}, {"a3", "2 q"}}));
    auto header = headerParameters(request.valueForHTTPHeaderField("Authorization").value_or(""));
    // As the example, with the version this client always sends.
    EXPECT_EQ(header["oauth_signature"], "OB33pYjWAnf+xtOHN4Gmbdil168=");
    // The client also sends oauth_version 1.0, which enters the base string, so this signature
    // differs from the one in the first test.
    const std::map<std::string, std::string> sent{
        {"oauth_consumer_key", "9djdj82h48djs9d2"},
        {"oauth_nonce", "7d8f3e4a"},
        {"oauth_signature", "OB33pYjWAnf+xtOHN4Gmbdil168="},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131201"},
        {"oauth_token", "kkg2d1bg8f75shh5"},
        {"oauth_version", "1.0"},
    };
    EXPECT_EQ(header, sent);
}

TEST(OAuthClient, GetSignsItsParametersThroughTheQuery) {
    ns::testing::manualClock().setNow(137131201);
    auto client = exampleClient();
    const net::URLRequest request =
        client->_requestWithMethod("GET", "photos", ns::Value(ns::Dictionary{{"size", "original"}}));
    const auto header = headerParameters(request.valueForHTTPHeaderField("Authorization").value_or(""));
    // The order of pairs given here does not matter, since the base string sorts them. size
    // arrives through the query of the GET.
    const std::string base =
        HXNetworkOAuthClient::signatureBaseString("GET", "http://example.com/photos",
                                                  {{"size", "original"},
                                                   {"oauth_consumer_key", "9djdj82h48djs9d2"},
                                                   {"oauth_nonce", "7d8f3e4a"},
                                                   {"oauth_timestamp", "137131201"},
                                                   {"oauth_version", "1.0"},
                                                   {"oauth_signature_method", "HMAC-SHA1"},
                                                   {"oauth_token", "kkg2d1bg8f75shh5"}});
    EXPECT_EQ(header.at("oauth_signature"),
              HXNetworkOAuthClient::signature(base, "j49sk3j29djd", "dh893hdasih9"));
}

// Each base string below is written out by hand from RFC 5849 section 3.4.1: the method in upper case; the
// pairs of the query and of a form body (whatever the method, and none from any other body) each encoded,
// sorted and joined; the whole encoded once more.
TEST(OAuthClient, SignsExactlyThePairsItSends) {
    // The OAuth pairs of the example client, normalised and encoded as they sit inside a base string.
    const std::string oauth =
        "oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1"
        "%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5%26oauth_version%3D1.0";
    struct Case {
        const char* what;
        const char* method;
        net::HTTPClientParameterEncoding encoding;
        ns::Dictionary parameters;
        std::string url;   // what is sent
        std::string body;  // what is sent
        std::string base;  // what is signed
    };
    // Each name holds a character that must be encoded. For example "e%f" is sent as e%25f and
    // signed as e%2525f.
    const ns::Dictionary oddNames{{"a+b", "1"}, {"c d", "2"}, {"e%f", "3"}, {"g&h", "4"}, {"i=j", "5"}};
    const Case cases[] = {
        {"names with + blank % & = in a form body", "POST", net::FormURLParameterEncoding, oddNames,
         "http://example.com/form", "a%2Bb=1&c%20d=2&e%25f=3&g%26h=4&i%3Dj=5",
         "POST&http%3A%2F%2Fexample.com%2Fform&"
         "a%252Bb%3D1%26c%2520d%3D2%26e%2525f%3D3%26g%2526h%3D4%26i%253Dj%3D5%26" +
             oauth},
        {"the same names in a query", "GET", net::FormURLParameterEncoding, oddNames,
         "http://example.com/form?a%2Bb=1&c%20d=2&e%25f=3&g%26h=4&i%3Dj=5", "",
         "GET&http%3A%2F%2Fexample.com%2Fform&"
         "a%252Bb%3D1%26c%2520d%3D2%26e%2525f%3D3%26g%2526h%3D4%26i%253Dj%3D5%26" +
             oauth},
        {"a method in lower case",
         "post",
         net::FormURLParameterEncoding,
         {{"x", "1 2"}},
         "http://example.com/form",
         "x=1%202",
         "POST&http%3A%2F%2Fexample.com%2Fform&" + oauth + "%26x%3D1%25202"},
        {"a form body of a PUT",
         "PUT",
         net::FormURLParameterEncoding,
         {{"x", "1"}},
         "http://example.com/form",
         "x=1",
         "PUT&http%3A%2F%2Fexample.com%2Fform&" + oauth + "%26x%3D1"},
        {"a form body of a PATCH",
         "PATCH",
         net::FormURLParameterEncoding,
         {{"x", "1"}},
         "http://example.com/form",
         "x=1",
         "PATCH&http%3A%2F%2Fexample.com%2Fform&" + oauth + "%26x%3D1"},
        {"a JSON body",
         "POST",
         net::JSONParameterEncoding,
         {{"x", "1"}},
         "http://example.com/form",
         R"({"x":"1"})",
         "POST&http%3A%2F%2Fexample.com%2Fform&" + oauth},
    };
    ns::testing::manualClock().setNow(137131201);
    // A new client for each case keeps one case's encoding from carrying over to the next.
    for (const Case& c : cases) {
        auto client = exampleClient();
        client->setParameterEncoding(c.encoding);
        const net::URLRequest request = client->_requestWithMethod(c.method, "form", ns::Value(c.parameters));
        // A GET carries its pairs in the query; the other methods carry them in the body, or as
        // JSON.
        EXPECT_EQ(request.URL(), c.url) << c.what;
        EXPECT_EQ(ns::stringFromData(request.HTTPBody()), c.body) << c.what;
        const auto header = headerParameters(request.valueForHTTPHeaderField("Authorization").value_or(""));
        EXPECT_EQ(header.at("oauth_signature"),
                  HXNetworkOAuthClient::signature(c.base, "j49sk3j29djd", "dh893hdasih9"))
            << c.what << ": not signed as " << c.base;
    }
}

TEST(OAuthClient, XAuthSignsTheCredentialsAndSendsTheSourceUnsigned) {
    ns::testing::manualClock().setNow(137131201);
    auto client = exampleClient();
    // With no token key, oauth_token is left out. The empty token secret leaves only the consumer
    // secret in the key.
    client->setTokenKey(std::nullopt);
    client->setTokenSecret("");
    client->setXAuth(true);
    client->setXAuthUsername("user");
    client->setXAuthPassword("pa ss");
    client->setXAuthMode("client_auth");
    client->setXAuthSource("app");
    // The x_auth pairs appear in the header and are signed. source appears in the header but is
    // not part of the base string below.
    const net::URLRequest request = client->_requestWithMethod("POST", "token", ns::Value());
    const auto header = headerParameters(request.valueForHTTPHeaderField("Authorization").value_or(""));
    EXPECT_EQ(header.at("x_auth_username"), "user");
    EXPECT_EQ(header.at("x_auth_password"), "pa ss");
    EXPECT_EQ(header.at("x_auth_mode"), "client_auth");
    EXPECT_EQ(header.at("source"), "app");
    EXPECT_FALSE(header.count("oauth_token"));
    const std::string base =
        HXNetworkOAuthClient::signatureBaseString("POST", "http://example.com/token",
                                                  {{"oauth_consumer_key", "9djdj82h48djs9d2"},
                                                   {"oauth_nonce", "7d8f3e4a"},
                                                   {"oauth_timestamp", "137131201"},
                                                   {"oauth_version", "1.0"},
                                                   {"oauth_signature_method", "HMAC-SHA1"},
                                                   {"x_auth_username", "user"},
                                                   {"x_auth_password", "pa ss"},
                                                   {"x_auth_mode", "client_auth"}});
    // The key is built from the consumer secret with an empty token secret.
    EXPECT_EQ(header.at("oauth_signature"), HXNetworkOAuthClient::signature(base, "j49sk3j29djd", ""));
}

TEST(OAuthClient, HeadersCanBeLeftOut) {
    const auto noParts = [](net::MultipartFormData&) {};
    auto client = exampleClient();
    // The flag suppresses the header on plain requests and on multipart requests alike, and
    // turning it off brings the header back.
    client->setShouldNotBuildOAuthHeaders(true);
    EXPECT_FALSE(
        client->_requestWithMethod("GET", "photos", ns::Value()).valueForHTTPHeaderField("Authorization"));
    EXPECT_FALSE(client->multipartFormRequestWithMethod("POST", "up", ns::Value(), noParts)
                     .valueForHTTPHeaderField("Authorization"));
    client->setShouldNotBuildOAuthHeaders(false);
    EXPECT_TRUE(client->multipartFormRequestWithMethod("POST", "up", ns::Value(), noParts)
                    .valueForHTTPHeaderField("Authorization"));

    // The OAuth 2 client signs nothing.
    auto plain = std::make_shared<HXNetworkOAuth2Client>("http://example.com/");
    // The OAuth 2 client adds no Authorization header when nothing is set on it.
    EXPECT_FALSE(plain->normalRequestWithMethod("GET", "photos", ns::Value())
                     .valueForHTTPHeaderField("Authorization"));
}

}  // namespace
