#pragma once
// HXNetworkOAuthClient: a client that signs every request it builds with an OAuth 1.0 Authorization header
// (HMAC-SHA1), optionally in the xAuth form that sends the user's name and password as signed parameters.
// The signature base string is RFC 5849's: the method in upper case, the port kept when it is not the
// scheme's default, every value of a name that appears more than once signed, and a body signed exactly when
// it is a form (whatever the method). The client writes a query or form body itself, every name and value
// escaped, so the service reads back exactly the pairs that were signed.
//
// Set consumerKey, consumerSecret and tokenSecret (empty is allowed) before building a request, and with
// xAuth on also the three xAuth fields.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Core/HXNetworkClient.h"

class HXNetworkOAuthClient : public HXNetworkClient {
public:
    using Parameter = std::pair<std::string, std::string>;

    using HXNetworkClient::HXNetworkClient;
    std::string className() const override { return "HXNetworkOAuthClient"; }

    // The base client's request, the parameters written as it places them (the query for GET, HEAD and
    // DELETE, else the body in the parameter encoding) but with names escaped as well as values, then the
    // header unless shouldNotBuildOAuthHeaders. A multipart request signs only its URL's query.
    net::URLRequest _requestWithMethod(const std::string& method, const std::string& path,
                                       const ns::Value& parameters) override;
    net::URLRequest _multipartFormRequestWithMethod(
        const std::string& method, const std::string& path, const ns::Value& parameters,
        const std::function<void(net::MultipartFormData&)>& block) override;
    // Signs the request as it stands, with the OAuth parameters, its URL's query and, when its Content-Type
    // is application/x-www-form-urlencoded, the pairs of its body; adds the Authorization header.
    void buildAuthorizationHeaderForRequest(net::URLRequest& request);

    // --- The signing steps, for any caller
    // UTF-8 bytes with A-Z a-z 0-9 - . _ ~ kept and every other byte as "%XX" (upper-case hex).
    static std::string oauthPercentEncode(std::string_view text);
    // "name=value" for each pair, joined by "&", both sides percent-encoded as above: the query or form body
    // this client sends.
    static std::string formText(const std::vector<Parameter>& pairs);
    // The name/value pairs of a URL's query, decoded as a form ("+" is a space); a name without "=" has an
    // empty value; a pair that does not decode as UTF-8 is left out. Repeated names stay repeated.
    static std::vector<Parameter> queryParameters(std::string_view query);
    // The method in upper case "&" base URI "&" normalised parameters, each encoded. The base URI is the
    // URL's scheme and host in lower case, its port unless it is the default one, and its path; the URL's
    // query pairs are signed along with `parameters`.
    static std::string signatureBaseString(const std::string& method, const std::string& url,
                                           const std::vector<Parameter>& parameters);
    // Base64 of HMAC-SHA1(base, encode(consumerSecret) "&" encode(tokenSecret)).
    static std::string signature(const std::string& baseString, const std::string& consumerSecret,
                                 const std::string& tokenSecret);

    // --- Fields
    const std::string& consumerKey() const { return consumerKey_; }
    void setConsumerKey(std::string value) { consumerKey_ = std::move(value); }
    const std::string& consumerSecret() const { return consumerSecret_; }
    void setConsumerSecret(std::string value) { consumerSecret_ = std::move(value); }
    const std::optional<std::string>& tokenKey() const { return tokenKey_; }
    void setTokenKey(std::optional<std::string> value) { tokenKey_ = std::move(value); }
    const std::string& tokenSecret() const { return tokenSecret_; }
    void setTokenSecret(std::string value) { tokenSecret_ = std::move(value); }
    bool isXAuth() const { return xAuth_; }
    void setXAuth(bool value) { xAuth_ = value; }
    const std::string& xAuthUsername() const { return xAuthUsername_; }
    void setXAuthUsername(std::string value) { xAuthUsername_ = std::move(value); }
    const std::string& xAuthPassword() const { return xAuthPassword_; }
    void setXAuthPassword(std::string value) { xAuthPassword_ = std::move(value); }
    const std::string& xAuthMode() const { return xAuthMode_; }
    void setXAuthMode(std::string value) { xAuthMode_ = std::move(value); }
    const std::string& xAuthSource() const { return xAuthSource_; }
    void setXAuthSource(std::string value) { xAuthSource_ = std::move(value); }
    bool shouldNotBuildOAuthHeaders() const { return shouldNotBuildOAuthHeaders_; }
    void setShouldNotBuildOAuthHeaders(bool value) { shouldNotBuildOAuthHeaders_ = value; }
    // Nothing in the client sets these.
    const std::optional<std::string>& returnedTokenKey() const { return returnedTokenKey_; }
    const std::optional<std::string>& returnedTokenSecret() const { return returnedTokenSecret_; }
    const std::optional<long>& returnedUserID() const { return returnedUserID_; }

protected:
    // A new random UUID's text for every request.
    virtual std::string nonce() const;

private:
    std::string consumerKey_;
    std::string consumerSecret_;
    std::optional<std::string> tokenKey_;
    std::string tokenSecret_;
    bool xAuth_ = false;
    std::string xAuthUsername_;
    std::string xAuthPassword_;
    std::string xAuthMode_;
    std::string xAuthSource_;
    bool shouldNotBuildOAuthHeaders_ = false;
    std::optional<std::string> returnedTokenKey_;
    std::optional<std::string> returnedTokenSecret_;
    std::optional<long> returnedUserID_;
};
