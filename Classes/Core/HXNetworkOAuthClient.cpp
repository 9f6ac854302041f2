#include "Core/HXNetworkOAuthClient.h"

#include <algorithm>

#include "Crypto/Base64.h"
#include "Crypto/Digest.h"
#include "Foundation/Date.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/URL.h"
#include "Foundation/UUID.h"
#include "Net/QueryString.h"

namespace {

std::string formDecode(std::string_view text) {
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    return spaced;
}

// Where the base request builder puts parameters: the query for these, the body for every other method.
bool parametersGoInTheQuery(const std::string& method) {
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

bool hasFormBody(const net::URLRequest& request) {
    const auto type = request.valueForHTTPHeaderField("Content-Type");
    return type && ns::hasPrefix(ns::lowercaseString(*type), "application/x-www-form-urlencoded");
}

// The parameters flattened as the request builder flattens them: nested values give "name[key]" and
// "name[]" pairs, null an empty value.
std::vector<HXNetworkOAuthClient::Parameter> parameterPairs(const ns::Value& parameters) {
    std::vector<HXNetworkOAuthClient::Parameter> pairs;
    for (const net::QueryStringPair& pair : net::queryStringPairsFromParameters(parameters))
        pairs.emplace_back(pair.field, pair.value.isNull() ? std::string() : pair.value.description());
    return pairs;
}

bool isDefaultPort(const std::string& scheme, int port) {
    return (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
}

// The URL without its query, as the signature sees it; the text as given when it is no URL.
std::string baseStringURI(const std::string& url, std::optional<std::string>* query) {
    const auto parsed = ns::URL::URLWithString(url);
    if (!parsed || !parsed->scheme() || !parsed->host()) {
        const auto mark = url.find('?');
        if (mark != std::string::npos) *query = url.substr(mark + 1);
        return url.substr(0, mark);
    }
    *query = parsed->query();
    const std::string& scheme = *parsed->scheme();
    std::string uri = scheme + "://" + *parsed->host();
    if (const auto port = parsed->port(); port && !isDefaultPort(scheme, *port))
        uri += ":" + std::to_string(*port);
    uri += parsed->encodedPath().empty() ? "/" : parsed->encodedPath();
    return uri;
}

std::string headerValue(const std::vector<HXNetworkOAuthClient::Parameter>& parameters) {
    std::string value = "OAuth ";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) value += ", ";
        value += HXNetworkOAuthClient::oauthPercentEncode(parameters[i].first) + "=\"" +
                 HXNetworkOAuthClient::oauthPercentEncode(parameters[i].second) + "\"";
    }
    return value;
}

}  // namespace

std::string HXNetworkOAuthClient::oauthPercentEncode(std::string_view text) {
    return ns::percentEncode(text, ns::kURLUnreservedCharacters);
}

std::string HXNetworkOAuthClient::formText(const std::vector<Parameter>& pairs) {
    std::string text;
    for (const auto& [name, value] : pairs) {
        if (!text.empty()) text += '&';
        text += oauthPercentEncode(name) + "=" + oauthPercentEncode(value);
    }
    return text;
}

std::vector<HXNetworkOAuthClient::Parameter> HXNetworkOAuthClient::queryParameters(std::string_view query) {
    std::vector<Parameter> pairs;
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view part = query.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        const std::size_t equals = part.find('=');
        const auto name = ns::percentDecode(formDecode(part.substr(0, equals)));
        const auto value = equals == std::string_view::npos
                               ? std::optional<std::string>("")
                               : ns::percentDecode(formDecode(part.substr(equals + 1)));
        if (name && value) pairs.emplace_back(*name, *value);
    }
    return pairs;
}

std::string HXNetworkOAuthClient::signatureBaseString(const std::string& method, const std::string& url,
                                                      const std::vector<Parameter>& parameters) {
    std::optional<std::string> query;
    const std::string uri = baseStringURI(url, &query);

    std::vector<Parameter> encoded;
    const auto add = [&encoded](const Parameter& parameter) {
        encoded.emplace_back(oauthPercentEncode(parameter.first), oauthPercentEncode(parameter.second));
    };
    if (query) {
        for (const Parameter& parameter : queryParameters(*query)) add(parameter);
    }
    for (const Parameter& parameter : parameters) add(parameter);
    std::sort(encoded.begin(), encoded.end());

    std::string normalised;
    for (const auto& [name, value] : encoded) {
        if (!normalised.empty()) normalised += '&';
        normalised += name + "=" + value;
    }
    return oauthPercentEncode(ns::uppercaseString(method)) + "&" + oauthPercentEncode(uri) + "&" +
           oauthPercentEncode(normalised);
}

std::string HXNetworkOAuthClient::signature(const std::string& baseString, const std::string& consumerSecret,
                                            const std::string& tokenSecret) {
    const std::string key = oauthPercentEncode(consumerSecret) + "&" + oauthPercentEncode(tokenSecret);
    return crypto::base64Encode(crypto::hmacSHA1(key, baseString));
}

std::string HXNetworkOAuthClient::nonce() const {
    return ns::UUID().UUIDString();
}

void HXNetworkOAuthClient::buildAuthorizationHeaderForRequest(net::URLRequest& request) {
    std::vector<Parameter> oauth{
        {"oauth_consumer_key", consumerKey_},
        {"oauth_nonce", nonce()},
        {"oauth_timestamp", std::to_string(static_cast<long long>(ns::Date::now().timeIntervalSince1970()))},
        {"oauth_version", "1.0"},
        {"oauth_signature_method", "HMAC-SHA1"},
    };
    if (tokenKey_) oauth.emplace_back("oauth_token", *tokenKey_);
    if (xAuth_) {
        oauth.emplace_back("x_auth_username", xAuthUsername_);
        oauth.emplace_back("x_auth_password", xAuthPassword_);
        oauth.emplace_back("x_auth_mode", xAuthMode_);
    }

    std::vector<Parameter> signedParameters = oauth;
    // The body's pairs are read back from the body itself, so what is signed is what the service reads. Only
    // a form body holds pairs: a JSON or property-list body, or a multipart one, adds none.
    if (hasFormBody(request)) {
        const ns::Data& body = request.HTTPBody();
        for (Parameter& pair :
             queryParameters(std::string_view(reinterpret_cast<const char*>(body.data()), body.size())))
            signedParameters.push_back(std::move(pair));
    }
    const std::string base = signatureBaseString(request.HTTPMethod(), request.URL(), signedParameters);

    std::vector<Parameter> header = std::move(oauth);
    header.emplace_back("oauth_signature", signature(base, consumerSecret_, tokenSecret_));
    // The source names the calling app to the service; it is not part of what is signed.
    if (xAuth_) header.emplace_back("source", xAuthSource_);
    request.setValue(headerValue(header), "Authorization");
}

net::URLRequest HXNetworkOAuthClient::_requestWithMethod(const std::string& method, const std::string& path,
                                                         const ns::Value& parameters) {
    // The base builder writes names as they are, so a name holding "&", "=", "+", "%" or a blank would reach
    // the service as other pairs than the ones signed: a query or form body is written here instead, each
    // side escaped. A JSON or property-list body is the base builder's.
    const bool inQuery = parameters.dictionary() && parametersGoInTheQuery(method);
    const bool inForm =
        parameters.dictionary() && !inQuery && parameterEncoding() == net::FormURLParameterEncoding;
    net::URLRequest request =
        HXNetworkClient::_requestWithMethod(method, path, inQuery || inForm ? ns::Value() : parameters);
    if (inQuery) {
        const std::string query = formText(parameterPairs(parameters));
        if (!query.empty())
            request.setURL(request.URL() + (request.URL().find('?') == std::string::npos ? "?" : "&") +
                           query);
    } else if (inForm) {
        request.setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
        request.setHTTPBody(ns::dataFromString(formText(parameterPairs(parameters))));
    }
    if (!shouldNotBuildOAuthHeaders_) buildAuthorizationHeaderForRequest(request);
    return request;
}

net::URLRequest HXNetworkOAuthClient::_multipartFormRequestWithMethod(
    const std::string& method, const std::string& path, const ns::Value& parameters,
    const std::function<void(net::MultipartFormData&)>& block) {
    net::URLRequest request =
        HXNetworkClient::_multipartFormRequestWithMethod(method, path, parameters, block);
    // A multipart body is not a form the service can read pairs from, so its fields are not signed.
    if (!shouldNotBuildOAuthHeaders_) buildAuthorizationHeaderForRequest(request);
    return request;
}
