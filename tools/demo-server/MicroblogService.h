#pragma once
// The microblog's REST API and its proxy as the demo server plays them: statuses/update and statuses/upload
// (the share), users/show, friendships/show and friendships/create under "2/", and the proxy
// "weibo/proxyweibo.json?xt=<operation>" answering in its "status"/"data" envelope. Every call must carry the
// app's key as `source` and an access token the server accepts; failures answer the service's own error
// replies ({"error", "error_code", "request"}). Tokens are never written to the log or to a note.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tools/demo-server/DemoServer.h"

namespace demo {

class MicroblogService {
public:
    using Fields = std::map<std::string, std::string>;
    struct Reply {
        int status = 200;
        std::string body;
        std::string note;  // why the call was refused; never a field's value
    };

    // The paths it answers (without the leading "/").
    static bool handles(const std::string& path);

    // The app key every call must name as `source`; empty: any non-empty source is taken.
    void setAppKey(std::string appKey);
    // The tokens the server accepts, each with its account's uid; none set: any non-empty token is taken,
    // for the account "1000000001".
    void setAccounts(std::map<std::string, std::string> tokenToUid);
    // A token that has run out: answered 21327 from now on.
    void revokeToken(const std::string& token);

    // query: the fields of the URL's query; form: those of a form-encoded body; parts: a multipart body.
    Reply answer(const std::string& method, const std::string& path, const Fields& query, const Fields& form,
                 const std::vector<MultipartPart>& parts, const std::string& contentDir,
                 const std::string& ownBase);

private:
    struct Caller;
    bool authorise(const Fields& fields, Caller& caller, Reply& refusal, const std::string& request);
    Reply rest(const std::string& method, const std::string& operation, const Fields& fields,
               const std::vector<MultipartPart>& parts, const Caller& caller, const std::string& contentDir,
               const std::string& ownBase);
    // short_url/shorten.json: the short link of `url_long`, named by the app's key alone.
    Reply shorten(const std::string& method, const Fields& fields, const std::string& request,
                  const std::string& ownBase);
    Reply proxy(const std::string& operation, const Fields& fields, const Caller& caller);
    Reply post(const std::string& request, const Fields& fields, const Caller& caller,
               const MultipartPart* picture);

    std::mutex mutex_;
    std::string appKey_;
    std::map<std::string, std::string> accounts_;
    std::set<std::string> revoked_;
    std::map<std::string, std::string> lastStatus_;            // uid -> the text last posted
    std::set<std::pair<std::string, std::string>> following_;  // (uid, target)
    long nextId_ = 3800000000000001;
};

}  // namespace demo
