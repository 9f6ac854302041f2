#pragma once
// The local API server the demo and the tests talk to. It serves the app's API paths under "mavelotte/" (GET
// with the enciphered field envelope in `key`; the avatar upload as a multipart POST), answers them from
// files of a content folder, serves the folder's other files as they are, and lets a test put scripted
// replies in front of any path. Every request is logged as one JSON line; the `key` text and the cipher key
// are never written out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Value.h"

namespace demo {

class MicroblogService;

// Content files name the server itself with this placeholder base ("http://demo-server.invalid/media/..."),
// since the port is chosen at run time; every reply taken from the content folder (API replies and the text
// files: JSON, HTML, lyrics, plain text) has it replaced by the server's own base URL as it is served.
inline constexpr const char* kContentHostPlaceholder = "http://demo-server.invalid/";
// Content files name the app-store stand-in with this one: the same server, reached as "localhost".
inline constexpr const char* kAppStoreHostPlaceholder = "http://appstore.demo-server.invalid/";

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One part of a generated body: its text, that many times over; 0 times: for ever. With `holdUntil`, a gate
// name, what came before goes out and the body waits there until openGate(name) or stop(): a reply that
// stops in the middle for as long as the test holds it.
struct BodyPart {
    std::string text;
    std::uint64_t times = 1;
    std::string holdUntil = {};
};

// A reply put in front of the normal handling of a path.
struct ScriptedReply {
    int status = 200;
    std::string contentType = "application/json";  // empty: no Content-Type header at all
    std::string body;
    HeaderList headers;     // extra headers, as given
    double delay = 0;       // seconds the server waits before answering (on its own thread)
    std::string holdUntil;  // a gate name: the reply waits until openGate(name) or stop()
    bool drop = false;      // the connection is closed without a byte of reply
    bool gzip = false;      // the body goes out gzip-compressed with "Content-Encoding: gzip"
    bool chunked = false;   // chunked transfer coding instead of Content-Length
    // Neither Content-Length nor chunks: the body ends where the connection closes, as older servers send.
    bool closeDelimited = false;
    // Send only this many bytes of the (possibly compressed) body, then close: the whole length announced,
    // or, close-delimited, nothing to tell the cut from the end (a server that died in the middle of it).
    std::optional<std::size_t> truncateAfter;
    // A body made while it is sent, in place of `body`, so that the server never holds it whole: the parts in
    // order (deep nesting, a huge text, a bomb that unpacks to gigabytes, a reply that never ends). Sent
    // chunked; with `gzip` compressed as it goes and sent without a length, up to the connection's close. An
    // endless part goes on until the client stops reading.
    std::vector<BodyPart> generatedBody;
    // After the delay or hold, the request is answered as if nothing were scripted (the content's own reply);
    // status, body and the other fields are not used.
    bool pass = false;
    // The request fields that pick the request this reply is for (the deciphered envelope's fields, else the
    // query's parameters): each must be there with that text. Empty: any request for the path.
    std::map<std::string, std::string> match;
    // A pushed reply that answers nothing until this name is armed (arm(), or a GET of
    // "demo-control/arm/<name>" by whoever drives the client): the moment it is meant for is the arming
    // one's to say. Empty: armed from the start.
    std::string armedBy;
};

// A reply of the status, content type and body; the rest as by default.
inline ScriptedReply scriptedReply(int status, std::string contentType, std::string body) {
    ScriptedReply r;
    r.status = status;
    r.contentType = std::move(contentType);
    r.body = std::move(body);
    return r;
}

struct MultipartPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

// One request as the server saw it.
struct LoggedRequest {
    std::string method;
    std::string path;                      // without the leading "/"
    std::string query;                     // the raw query text after "?", exactly as sent
    HeaderList headers;                    // in the order received
    std::string body;                      // the raw body of a request that is not multipart
    std::vector<MultipartPart> parts;      // multipart/form-data parts, in body order
    std::optional<ns::Dictionary> fields;  // the deciphered envelope, when `key` deciphered
    std::string note;                      // why the request was refused, if it was
    int status = 0;                        // the status answered (0: the connection was dropped)

    std::optional<std::string> header(const std::string& name) const;  // case-insensitive
};

class DemoServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
        std::string contentDir;
        // Files generated at build time (pictures, audio), served as if they lay in the content folder; the
        // content folder wins where both have a file.
        std::string mediaDir;
        std::string cipherKey;                                 // the request cipher key (8 characters)
        std::function<void(const std::string& line)> logLine;  // one JSON line per request; empty: silent
        std::string microblogAppKey;  // the `source` the microblog endpoints accept; empty: any
    };

    explicit DemoServer(Options options);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Binds and serves on threads of its own. False when the address cannot be bound.
    bool start();
    // Releases every held reply, stops serving and joins the threads. Idempotent.
    void stop();

    int port() const;
    std::string baseURL() const;                        // "http://127.0.0.1:<port>/"
    std::string urlFor(const std::string& path) const;  // baseURL() + path (a leading "/" is dropped)

    // --- Scripting. Paths are given without the query, with or without the leading "/".
    // Answers the next request for `path` that it matches and that comes once it is armed, once; of several
    // that fit a request, the one pushed first answers.
    void pushReply(const std::string& path, ScriptedReply reply);
    // Answers every request for `path` for which no pushed reply waits.
    void setReply(const std::string& path, ScriptedReply reply);
    void clearReplies();
    // Releases every reply held on the gate, and lets later ones through at once. A GET of
    // "demo-control/open/<name>" does the same.
    void openGate(const std::string& name);
    // Lets the pushed replies armed by this name answer from now on. A GET of "demo-control/arm/<name>" does
    // the same.
    void arm(const std::string& name);
    // Replies waiting at the gate right now.
    std::size_t heldCount(const std::string& name) const;

    // The microblog endpoints' state: accepted tokens, revoked ones (MicroblogService.h).
    MicroblogService& microblog();

    // --- The log, in arrival order.
    std::vector<LoggedRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();

    struct Private;

private:
    std::unique_ptr<Private> d_;
};

// The request cipher key of a settings document ({"api": {"requestCipherKey": "…"}}); none when the file
// cannot be read or holds no such text.
std::optional<std::string> cipherKeyFromSettings(const std::string& settingsPath);
// The microblog app key of a settings document ({"services": {"sinaWeibo": {"appKey": "…"}}}); none when
// absent.
std::optional<std::string> microblogAppKeyFromSettings(const std::string& settingsPath);

// Loads a scripting file: a JSON array of objects, each with "path" and the reply's fields ("status",
// "contentType", "body" or "bodyFile" (relative to the scripting file) or "generate" (an array of {"text",
// "times"}), "headers" (object), "delay", "hold", "drop", "gzip", "chunked", "closeDelimited",
// "truncateAfter", "match" (an object of field texts), "armedBy") and "repeat" (true: every request, as
// setReply; else once).
bool loadScript(DemoServer& server, const std::string& scriptPath, std::string* error = nullptr);

}  // namespace demo
