/*
 * Answers the microblog endpoints of the demo server: the REST operations under "2/" and the proxy
 * path. answer() takes the one mutex, gathers the request's fields, checks the app key and access
 * token through authorise(), then hands over to shorten(), rest() or proxy(); rest() passes the
 * two status operations on to post(). The token-to-uid accounts, revoked tokens, follows, each
 * uid's last status and the running id all persist across requests. Profiles come from JSON files
 * of the content folder, served with the placeholder host replaced by the server's own base.
 */
#include "tools/demo-server/MicroblogService.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace demo {

namespace {

using json = nlohmann::json;

// handles() and answer() strip these two characters with substr(2), so the prefix's length must
// stay 2.
constexpr const char* kRestPrefix = "2/";
constexpr const char* kProxyPath = "weibo/proxyweibo.json";
constexpr std::size_t kStatusLimit = 140;        // characters
// 5 << 20 is 5 MiB, 5242880 bytes; a picture of exactly that size still passes.
constexpr std::size_t kPictureLimit = 5u << 20;  // bytes

// Operation paths as they follow "2/"; handles() accepts only these, and rest() treats any of them
// it does not name explicitly as friendships/create.json.
const std::set<std::string>& restOperations() {
    static const std::set<std::string> operations = {"statuses/update.json",    "statuses/upload.json",
                                                     "users/show.json",         "friendships/show.json",
                                                     "friendships/create.json", "short_url/shorten.json"};
    return operations;
}

std::string dump(const json& value) {
    // Compact output (indent -1); invalid UTF-8 in echoed client text is replaced rather than
    // making dump() throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The service's error reply.
MicroblogService::Reply serviceError(int httpStatus, long code, const std::string& error,
                                     const std::string& request, const std::string& note) {
    return {httpStatus, dump(json{{"error", error}, {"error_code", code}, {"request", request}}), note};
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is 0xC3 0xA9 and counts
// 1, so the 140 limit is in characters, not bytes.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

bool isPicture(const std::string& bytes) {
    // compare() on content shorter than the magic compares only what is there and gives non-zero,
    // so empty or short content is never taken as a picture.
    auto startsWith = [&](std::string_view magic) { return bytes.compare(0, magic.size(), magic) == 0; };
    return startsWith("\x89PNG\r\n\x1a\n") || startsWith("\xFF\xD8\xFF") || startsWith("GIF87a") ||
           startsWith("GIF89a");
}

const std::string* field(const MicroblogService::Fields& fields, const std::string& name) {
    auto found = fields.find(name);
    return found == fields.end() ? nullptr : &found->second;
}

// Gives an empty string both for an unknown uid and for an unreadable file; callers treat either
// as "user does not exist".
std::string readProfile(const std::string& contentDir, const std::string& uid) {
    // Only 1 to 20 ASCII digits are accepted, so the uid can name nothing but a file directly in
    // the 2/users/show folder.
    const bool plain = !uid.empty() && uid.size() <= 20 &&
                       std::all_of(uid.begin(), uid.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!plain) return {};
    std::ifstream in(std::filesystem::path(contentDir) / "2/users/show" / (uid + ".json"), std::ios::binary);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string withBase(std::string text, const std::string& ownBase) {
    const std::string placeholder = kContentHostPlaceholder;
    // The search resumes after the inserted base, so a base that itself contains the placeholder
    // text is not replaced again.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + ownBase.size())) {
        text.replace(at, placeholder.size(), ownBase);
    }
    return text;
}

}  // namespace

struct MicroblogService::Caller {
    std::string uid;
};

bool MicroblogService::handles(const std::string& path) {
    if (path == kProxyPath) return true;
    // rfind(prefix, 0) == 0 is a starts-with test; "2/users/show.json" passes, "2/users/show" does
    // not.
    return path.rfind(kRestPrefix, 0) == 0 && restOperations().count(path.substr(2)) > 0;
}

void MicroblogService::setAppKey(std::string appKey) {
    std::lock_guard lock(mutex_);
    appKey_ = std::move(appKey);
}

void MicroblogService::setAccounts(std::map<std::string, std::string> tokenToUid) {
    std::lock_guard lock(mutex_);
    accounts_ = std::move(tokenToUid);
}

void MicroblogService::revokeToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    revoked_.insert(token);
}

// Reads appKey_, revoked_ and accounts_ unlocked, so it relies on the caller holding mutex_
// (answer() does). The checks run in a fixed order, so each request gets the first refusal that
// fits.
bool MicroblogService::authorise(const Fields& fields, Caller& caller, Reply& refusal,
                                 const std::string& request) {
    const std::string* source = field(fields, "source");
    // An empty appKey_ accepts any non-empty source; a missing or empty source is refused either
    // way.
    if (!source || source->empty() || (!appKey_.empty() && *source != appKey_)) {
        refusal = serviceError(403, 10006, "source paramter(appkey) is missing", request, "source refused");
        return false;
    }
    const std::string* token = field(fields, "access_token");
    if (!token || token->empty()) {
        refusal = serviceError(403, 21301, "auth faild!", request, "no access token");
        return false;
    }
    // Revocation is checked before the accounts lookup, so a revoked token is refused even while
    // it still maps to a uid.
    if (revoked_.count(*token)) {
        refusal = serviceError(403, 21327, "expired_token", request, "access token expired");
        return false;
    }
    // With no accounts set, any non-revoked token is accepted as the one default uid.
    if (accounts_.empty()) {
        caller.uid = "1000000001";
        return true;
    }
    auto account = accounts_.find(*token);
    if (account == accounts_.end()) {
        refusal = serviceError(403, 21332, "invalid_access_token", request, "access token unknown");
        return false;
    }
    caller.uid = account->second;
    return true;
}

MicroblogService::Reply MicroblogService::answer(const std::string& method, const std::string& path,
                                                 const Fields& query, const Fields& form,
                                                 const std::vector<MultipartPart>& parts,
                                                 const std::string& contentDir, const std::string& ownBase) {
    std::lock_guard lock(mutex_);
    if (path == kProxyPath) {
        // The proxy reads the query and a form-encoded body.
        Fields fields = query;
        // insert() keeps an existing key, so a name sent both in the query and in the form takes
        // the query's value.
        for (const auto& [name, value] : form) fields.insert({name, value});
        const std::string* operation = field(fields, "xt");
        Caller caller;
        Reply refusal;
        const std::string request = "/proxyweibo.json";
        if (!authorise(fields, caller, refusal, request)) {
            // The service's refusal comes back inside the envelope.
            refusal.body = dump(json{{"status", 0}, {"data", json::parse(refusal.body)}});
            refusal.status = 200;
            return refusal;
        }
        return proxy(operation ? *operation : "", fields, caller);
    }
    // The REST operations read the query and the text parts of a multipart body. A text-only post comes with
    // its fields in the query and a multipart body labelled as a form, which is not read.
    Fields fields = query;
    for (const MultipartPart& part : parts) {
        // Parts with a filename are files and are left to rest(); a query field wins over a text
        // part of the same name.
        if (part.filename.empty()) fields.insert({part.name, part.content});
    }
    const std::string operation = path.substr(2);
    const std::string request = "/" + path;
    // Handled before authorise(): short links need only the app key, no access token.
    if (operation == "short_url/shorten.json") return shorten(method, fields, request, ownBase);
    Caller caller;
    Reply refusal;
    if (!authorise(fields, caller, refusal, request)) return refusal;
    return rest(method, operation, fields, parts, caller, contentDir, ownBase);
}

MicroblogService::Reply MicroblogService::shorten(const std::string& method, const Fields& fields,
                                                  const std::string& request, const std::string& ownBase) {
    // The short-link endpoint asks only for the app's key, no account.
    const std::string* source = field(fields, "source");
    if (!source || source->empty() || (!appKey_.empty() && *source != appKey_)) {
        return serviceError(403, 10006, "source paramter(appkey) is missing", request, "source refused");
    }
    if (method != "GET") {
        return serviceError(400, 10021, "HTTP method is not suported for this request!", request,
                            "wrong method");
    }
    const std::string* longUrl = field(fields, "url_long");
    if (!longUrl || longUrl->empty()) {
        return serviceError(400, 10016, "miss required parameter (url_long)", request, "no long url");
    }
    // The same long address always gets the same short one.
    const std::string digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::uint64_t hash = 1469598103934665603ull;
    // Folds each byte into the 64-bit hash with xor then multiply, so the same address always
    // gives the same id.
    for (unsigned char c : *longUrl) hash = (hash ^ c) * 1099511628211ull;
    std::string id;
    // Takes 7 base-62 digits, lowest first, dividing the hash by 62 each time.
    for (int i = 0; i < 7; ++i, hash /= digits.size()) id += digits[hash % digits.size()];
    const json record = {
        {"url_short", ownBase + "s/" + id}, {"url_long", *longUrl}, {"type", 0}, {"result", true}};
    return {200, dump(json{{"urls", json::array({record})}}), {}};
}

MicroblogService::Reply MicroblogService::rest(const std::string& method, const std::string& operation,
                                               const Fields& fields, const std::vector<MultipartPart>& parts,
                                               const Caller& caller, const std::string& contentDir,
                                               const std::string& ownBase) {
    const std::string request = "/2/" + operation;
    const bool wantsPost = operation == "statuses/update.json" || operation == "statuses/upload.json" ||
                           operation == "friendships/create.json";
    // update, upload and create must be POST; the others must be GET. A wrong method is refused
    // before any field is checked.
    if (method != (wantsPost ? "POST" : "GET")) {
        return serviceError(400, 10021, "HTTP method is not suported for this request!", request,
                            "wrong method");
    }
    if (operation == "statuses/update.json") {
        return post(request, fields, caller, nullptr);
    }
    if (operation == "statuses/upload.json") {
        const MultipartPart* picture = nullptr;
        for (const MultipartPart& part : parts) {
            // The loop runs to the end, so when several file parts are named "pic" the last one is
            // used.
            if (part.name == "pic" && !part.filename.empty()) picture = &part;
        }
        if (!picture) return serviceError(400, 10016, "miss required parameter (pic)", request, "no picture");
        return post(request, fields, caller, picture);
    }
    // friendships/show names its user by target_id; users/show and friendships/create use uid.
    const std::string* uid = field(fields, operation == "friendships/show.json" ? "target_id" : "uid");
    if (!uid || uid->empty()) {
        return serviceError(400, 10016, "miss required parameter", request, "no user");
    }
    const std::string profile = readProfile(contentDir, *uid);
    if (operation == "users/show.json") {
        if (profile.empty())
            return serviceError(400, 20003, "User does not exists!", request, "unknown user");
        return {200, withBase(profile, ownBase), {}};
    }
    if (operation == "friendships/show.json") {
        // following_ holds (follower, followed) pairs; a follow made through create is reported as
        // source.following and target.followed_by.
        const bool following = following_.count({caller.uid, *uid}) > 0;
        return {
            200,
            dump(json{{"target", {{"id", *uid}, {"following", false}, {"followed_by", following}}},
                      {"source", {{"id", caller.uid}, {"following", following}, {"followed_by", false}}}}),
            {}};
    }
    // friendships/create.json
    if (*uid == caller.uid)
        return serviceError(400, 20504, "Can not follow yourself!", request, "follows itself");
    if (profile.empty()) return serviceError(400, 20003, "User does not exists!", request, "unknown user");
    // insert() reports false for a pair already present, which is how a repeated follow is told
    // apart.
    if (!following_.insert({caller.uid, *uid}).second) {
        return serviceError(400, 20506, "Already followed!", request, "already following");
    }
    return {200, withBase(profile, ownBase), {}};
}

MicroblogService::Reply MicroblogService::post(const std::string& request, const Fields& fields,
                                               const Caller& caller, const MultipartPart* picture) {
    const std::string* status = field(fields, "status");
    // Checks run in order: empty, too long, not an image, too large, repeated; the first that fits
    // answers.
    if (!status || status->empty())
        return serviceError(400, 20008, "content is null!", request, "empty status");
    if (characterCount(*status) > kStatusLimit) {
        return serviceError(400, 20012, "Text too long, please input text less than 140 characters!", request,
                            "status too long");
    }
    if (picture && !isPicture(picture->content)) {
        return serviceError(400, 20005, "Unsupported image type, only suport JPG, GIF, PNG!", request,
                            "picture type");
    }
    if (picture && picture->content.size() > kPictureLimit) {
        return serviceError(400, 20006, "Image size too large.", request, "picture too large");
    }
    // Compares only with the uid's last accepted status, so A, B, A succeeds; operator[] makes an
    // empty entry, which never matches because empty statuses were refused above.
    if (lastStatus_[caller.uid] == *status) {
        return serviceError(400, 20019, "repeat content!", request, "repeated status");
    }
    lastStatus_[caller.uid] = *status;
    // nextId_ is shared with proxy(), so status ids and proxy result ids come from one counter.
    const long id = nextId_++;
    json reply{{"id", id}, {"idstr", std::to_string(id)}, {"text", *status}, {"user", {{"id", caller.uid}}}};
    if (picture) reply["pic_size"] = picture->content.size();
    return {200, dump(reply), {}};
}

MicroblogService::Reply MicroblogService::proxy(const std::string& operation, const Fields& fields,
                                                const Caller& caller) {
    // Proxy failures are still HTTP 200, told apart by "status" -1 with a message, unlike the
    // authorisation refusal's status 0.
    auto failure = [](const std::string& message, const std::string& note) {
        return Reply{200, dump(json{{"status", -1}, {"data", {{"message", message}}}}), note};
    };
    static const std::set<std::string> known = {"statuses_repost", "comments_create", "attitudes_create",
                                                "attitudes_destroy"};
    if (!known.count(operation)) return failure("不支持的操作", "unknown proxy operation");
    const std::string* id = field(fields, "id");
    if (!id || id->empty()) return failure("缺少微博id", "no status id");
    // The id is taken before the comment and attitude checks, so a request refused by them still
    // advances the counter.
    const long newId = nextId_++;
    json data{{"id", newId}, {"status", {{"id", *id}}}, {"user", {{"id", caller.uid}}}};
    if (operation == "statuses_repost") {
        const std::string* text = field(fields, "status");
        // A repost without a status field gets a default text; an empty status is kept as sent.
        data["text"] = text ? *text : "转发微博";
    } else if (operation == "comments_create") {
        const std::string* comment = field(fields, "comment");
        if (!comment || comment->empty()) return failure("评论内容为空", "empty comment");
        data["text"] = *comment;
    } else if (operation == "attitudes_create") {
        static const std::set<std::string> attitudes = {"smile", "naughty", "surprise", "sad", "heart"};
        const std::string* attitude = field(fields, "attitude");
        if (!attitude || !attitudes.count(*attitude)) return failure("不支持的表态", "unknown attitude");
        data["attitude"] = *attitude;
    }
    return {200, dump(json{{"status", 0}, {"data", data}}), {}};
}

}  // namespace demo
