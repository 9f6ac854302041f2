#include "tools/demo-server/DemoServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <zlib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "Crypto/Base64.h"
#include "Crypto/DES.h"
#include "Foundation/JSONSerialization.h"
#include "tools/demo-server/MicroblogService.h"

namespace demo {
namespace fs = std::filesystem;

namespace {

// The API paths, with the fields whose values pick a variant of the reply file ("sms/<TEL>.json" beside
// "sms.json"): groups tried in order, each most specific first, the path's own file last.
struct ApiPath {
    const char* name;
    std::vector<std::vector<const char*>> variantFields;
    bool multipart = false;  // the avatar upload: POST, no envelope
};

const std::vector<ApiPath>& apiPaths() {
    static const std::vector<ApiPath> paths = {
        {"mavelotte/article_list.json", {{"TYPE", "CURSOR"}}},
        {"mavelotte/addLike.json", {}},
        {"mavelotte/addFeedback.json", {}},
        {"mavelotte/studyDatalist.json", {}},
        {"mavelotte/studyContentList.json", {{"STUDY_ID", "CURSOR"}}},
        {"mavelotte/dialogueList.json", {{"CONTENT_ID"}}},
        {"mavelotte/addDialogueLog.json", {}},
        {"mavelotte/addToken.json", {}},
        // A known name answers with its user only with its password: "login/<NAME>-<PASSWORD>.json".
        {"mavelotte/login.json", {{"NAME", "PASSWORD"}}},
        {"mavelotte/login3.json", {{"OPENID"}}},
        // A taken phone number first, then a taken name.
        {"mavelotte/addUser.json", {{"TEL"}, {"NAME"}}},
        {"mavelotte/updateUser.json", {}},
        {"mavelotte/userpic.json", {}, true},
        {"mavelotte/updatepic.json", {}},
        {"mavelotte/getUser.json", {{"USER_ID"}}},
        {"mavelotte/sms.json", {{"TEL"}}},
    };
    return paths;
}

const ApiPath* apiPathNamed(const std::string& path) {
    for (const ApiPath& p : apiPaths()) {
        if (path == p.name) {
            return &p;
        }
    }
    return nullptr;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string normalisedPath(const std::string& path) {
    std::string p = path;
    const auto query = p.find('?');
    if (query != std::string::npos) {
        p.resize(query);
    }
    while (!p.empty() && p.front() == '/') {
        p.erase(p.begin());
    }
    return p;
}

std::string mimeTypeFor(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".json", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".mp3", "audio/mpeg"},
        {".m4a", "audio/mp4"},
        {".mp4", "video/mp4"},
        {".wav", "audio/wav"},
        {".lrc", "text/plain; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".xml", "application/xml"},
        {".css", "text/css"},
        {".js", "text/javascript"},
    };
    const auto found = types.find(lower(file.extension().string()));
    return found == types.end() ? "application/octet-stream" : found->second;
}

std::optional<std::string> readFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A relative path from a request may name only files inside the content folder: no empty, "." or ".."
// segments, and the resolved file must still lie below the folder (symbolic links included).
std::optional<fs::path> fileInside(const fs::path& root, const std::string& relative) {
    if (relative.empty() || relative.find('\0') != std::string::npos ||
        relative.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    std::stringstream segments(relative);
    std::string segment;
    while (std::getline(segments, segment, '/')) {
        if (segment.empty() || segment == "." || segment == "..") {
            return std::nullopt;
        }
    }
    if (relative.back() == '/') {
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) {
        return std::nullopt;
    }
    const fs::path file = fs::weakly_canonical(base / relative, ec);
    if (ec) {
        return std::nullopt;
    }
    const auto mismatch = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (mismatch.first != base.end()) {
        return std::nullopt;
    }
    return file;
}

// The files whose text may name the server (and so carry the placeholder base).
bool isTextType(const std::string& contentType) {
    return contentType.rfind("text/", 0) == 0 || contentType == "application/json" ||
           contentType == "application/xml";
}

// A field value may name a reply file only when it is a plain token.
bool isPlainToken(const std::string& value) {
    return !value.empty() && value.front() != '.' && value.size() <= 64 &&
           std::all_of(value.begin(), value.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; });
}

std::string gzipCompress(const std::string& input) {
    z_stream stream{};
    // 15 + 16: a gzip wrapper rather than zlib's.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    std::string output(deflateBound(&stream, input.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

// Makes a generated body piece by piece as the server library asks for it, compressing as it goes when asked.
class BodyGenerator {
public:
    // `hold` waits at a gate.
    BodyGenerator(std::vector<BodyPart> parts, bool gzip, std::function<void(const std::string&)> hold)
        : parts_(std::move(parts)), gzip_(gzip), hold_(std::move(hold)) {
        // 15 + 16: a gzip wrapper rather than zlib's; level 1, since a bomb is mostly one repeated byte.
        if (gzip_ && deflateInit2(&stream_, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            failed_ = true;
        }
    }
    ~BodyGenerator() {
        if (gzip_ && !failed_) {
            deflateEnd(&stream_);
        }
    }
    BodyGenerator(const BodyGenerator&) = delete;
    BodyGenerator& operator=(const BodyGenerator&) = delete;

    // Hands the next bytes to the sink; false when the client has gone (or compression failed).
    bool writeNext(httplib::DataSink& sink) {
        if (failed_) {
            return false;
        }
        // A compressed body asks for more input per call: a mebibyte of one repeated byte packs into a
        // kilobyte.
        const std::size_t batch = gzip_ ? (1u << 20) : (64u << 10);
        while (true) {
            const std::string& raw = nextRaw(batch);
            const bool last = finished();
            if (!gzip_) {
                if (!raw.empty() && !sink.write(raw.data(), raw.size())) {
                    return false;
                }
                if (last) {
                    sink.done();
                }
                return true;
            }
            const std::string& packed = compress(raw, last);
            if (!packed.empty() && !sink.write(packed.data(), packed.size())) {
                return false;
            }
            if (last) {
                sink.done();
                return true;
            }
            if (!packed.empty()) {
                return true;
            }
        }
    }

private:
    bool finished() const { return part_ >= parts_.size(); }

    // The buffers are kept from piece to piece: a bomb goes through gigabytes of them.
    const std::string& nextRaw(std::size_t bytes) {
        std::string& raw = raw_;
        raw.clear();
        while (raw.size() < bytes && !finished()) {
            const BodyPart& part = parts_[part_];
            if (!part.holdUntil.empty() && passedGate_ != part_) {
                if (!raw.empty()) {
                    break;  // what came before goes out first
                }
                hold_(part.holdUntil);
                passedGate_ = part_;
            }
            if (part.text.empty() || (part.times != 0 && done_ >= part.times)) {
                ++part_;
                done_ = 0;
                continue;
            }
            raw += part.text;
            ++done_;
        }
        return raw;
    }

    const std::string& compress(const std::string& raw, bool last) {
        std::string& out = packed_;
        out.clear();
        char buffer[16384];
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        stream_.avail_in = static_cast<uInt>(raw.size());
        int result = Z_OK;
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(buffer);
            stream_.avail_out = sizeof buffer;
            result = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - stream_.avail_out);
        } while (stream_.avail_out == 0 || (last && result != Z_STREAM_END && result != Z_STREAM_ERROR));
        if (result == Z_STREAM_ERROR) {
            failed_ = true;
        }
        return out;
    }

    std::vector<BodyPart> parts_;
    bool gzip_;
    bool failed_ = false;
    z_stream stream_{};
    std::size_t part_ = 0;
    std::uint64_t done_ = 0;  // times the current part has gone out
    std::function<void(const std::string&)> hold_;
    std::size_t passedGate_ = static_cast<std::size_t>(-1);  // the part whose gate opened
    std::string raw_;
    std::string packed_;
};

std::uint16_t portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return 0;
}

// The server library does not hand its handlers the connection, so a reply that must drop it finds the socket
// by its two port numbers among the process's descriptors.
int connectionSocket(int localPort, int remotePort) {
    for (int fd = 0; fd < 65536; ++fd) {
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
            if (errno == EBADF && fd > 4096) {
                break;
            }
            continue;
        }
        if (portOf(local) != localPort) {
            continue;
        }
        sockaddr_storage remote{};
        length = sizeof remote;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &length) == 0 &&
            portOf(remote) == remotePort) {
            return fd;
        }
    }
    return -1;
}

// A JSON string literal; bytes that are not UTF-8 are replaced rather than refused.
// Every accepted connection of the server's port: kept-alive ones would otherwise hold a serving thread, and
// so stop(), until the client lets them go.
std::vector<int> acceptedSockets(int localPort) {
    std::vector<int> sockets;
    for (int fd = 0; fd < 65536; ++fd) {
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
            if (errno == EBADF && fd > 4096) {
                break;
            }
            continue;
        }
        sockaddr_storage remote{};
        length = sizeof remote;
        if (portOf(local) == localPort &&
            getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &length) == 0) {
            sockets.push_back(fd);
        }
    }
    return sockets;
}

std::string jsonText(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The fields of a query or of a form-encoded body ("+" is a space); the first of a repeated name wins.
std::map<std::string, std::string> formFields(const std::string& text) {
    auto decode = [](const std::string& in) {
        std::string out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (in[i] == '+') {
                out += ' ';
            } else if (in[i] == '%' && i + 2 < in.size() &&
                       std::isxdigit(static_cast<unsigned char>(in[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
                out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += in[i];
            }
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    std::stringstream pairs(text);
    std::string pair;
    while (std::getline(pairs, pair, '&')) {
        if (pair.empty()) continue;
        const auto equals = pair.find('=');
        fields.insert({decode(pair.substr(0, equals)),
                       equals == std::string::npos ? "" : decode(pair.substr(equals + 1))});
    }
    return fields;
}

}  // namespace

std::optional<std::string> LoggedRequest::header(const std::string& name) const {
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers) {
        if (lower(key) == wanted) {
            return value;
        }
    }
    return std::nullopt;
}

struct DemoServer::Private {
    Options options;
    httplib::Server server;
    std::thread listener;
    std::atomic<bool> listenEnded{false};
    int port = 0;
    bool running = false;

    mutable std::mutex mutex;
    std::condition_variable gateChanged;
    bool stopping = false;
    std::map<std::string, std::deque<ScriptedReply>> pushed;
    std::set<std::string> armed;  // names armed so far (pushed replies' armedBy)
    std::map<std::string, ScriptedReply> standing;
    std::set<std::string> openGates;
    std::map<std::string, std::size_t> held;
    std::vector<LoggedRequest> log;
    MicroblogService microblog;
    std::map<std::string, std::string> uploads;  // avatar uploads by the path they are served under

    void handle(const httplib::Request& req, httplib::Response& res, const std::string& rawBody,
                std::vector<MultipartPart> parts);
    // The scripted reply for a request of the path, whose fields (or query parameters) are `picking`.
    std::optional<ScriptedReply> takeScript(const std::string& path, const ns::Dictionary& picking);
    // The control paths of whoever drives the client: "demo-control/arm/<name>", "demo-control/open/<name>".
    // Answers the status, or none for a path that is no control path.
    std::optional<int> control(const std::string& path);
    void waitBeforeReply(const ScriptedReply& reply);
    // Until openGate(gate) or stop().
    void waitAtGate(const std::string& gate);
    void answerScripted(const httplib::Request& req, httplib::Response& res, const ScriptedReply& reply);
    std::optional<ns::Dictionary> decipher(const std::string& key, std::string& note) const;
    std::pair<int, std::string> contentReply(const ApiPath& api, const ns::Dictionary& fields,
                                             std::string& contentType) const;
    std::size_t record(LoggedRequest entry);
    void setStatus(std::size_t index, int status);
    void writeLogLine(const LoggedRequest& entry) const;
    // Keeps the "upload" part of an avatar upload; the path it is served under, or none without such a part.
    std::optional<std::string> keepUpload(const std::vector<MultipartPart>& parts);
    std::optional<std::string> uploaded(const std::string& path) const;
    // The content's placeholder base replaced by this server's own.
    std::string withOwnAddress(const std::string& body) const;
};

DemoServer::DemoServer(Options options) : d_(std::make_unique<Private>()) {
    d_->options = std::move(options);
    d_->microblog.setAppKey(d_->options.microblogAppKey);
}

DemoServer::~DemoServer() {
    stop();
}

bool DemoServer::start() {
    Private& d = *d_;
    if (d.running) {
        return true;
    }
    // Held and delayed replies each keep a thread, and so does every kept-alive connection.
    d.server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    d.server.set_keep_alive_timeout(2);
    d.server.set_tcp_nodelay(true);
    auto handler = [&d](const httplib::Request& req, httplib::Response& res) {
        d.handle(req, res, req.body, {});
    };
    auto readingHandler = [&d](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
        std::string body;
        std::vector<MultipartPart> parts;
        if (req.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& part) {
                    parts.push_back({part.name, part.filename, part.content_type, {}});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    if (!parts.empty()) {
                        parts.back().content.append(data, length);
                    }
                    return true;
                });
        } else {
            reader([&](const char* data, std::size_t length) {
                body.append(data, length);
                return true;
            });
        }
        d.handle(req, res, body, std::move(parts));
    };
    d.server.Get(".*", handler);
    d.server.Options(".*", handler);
    d.server.Post(".*", readingHandler);
    d.server.Put(".*", readingHandler);
    d.server.Patch(".*", readingHandler);
    d.server.Delete(".*", readingHandler);

    // Address reuse only: the library's default also shares the port (SO_REUSEPORT), so a server left over
    // from an earlier run would go on answering half the connections of this one instead of the bind failing.
    d.server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (d.options.port == 0) {
        d.port = d.server.bind_to_any_port(d.options.host);
        if (d.port <= 0) {
            return false;
        }
    } else {
        if (!d.server.bind_to_port(d.options.host, d.options.port)) {
            return false;
        }
        d.port = d.options.port;
    }
    d.running = true;
    d.listenEnded = false;
    d.listener = std::thread([&d] {
        d.server.listen_after_bind();
        d.listenEnded = true;
    });
    // The server library's stop() only reaches a server that is already listening: one stopped before its
    // thread got there would listen for ever and stop() would never join it. So start() returns once it
    // listens.
    while (!d.server.is_running() && !d.listenEnded) {
        std::this_thread::yield();
    }
    return true;
}

void DemoServer::stop() {
    Private& d = *d_;
    {
        std::lock_guard lock(d.mutex);
        d.stopping = true;
    }
    d.gateChanged.notify_all();
    if (d.running) {
        d.server.stop();
        for (int fd : acceptedSockets(d.port)) {
            ::shutdown(fd, SHUT_RDWR);
        }
        d.listener.join();
        d.running = false;
    }
}

int DemoServer::port() const {
    return d_->port;
}

std::string DemoServer::baseURL() const {
    const std::string host =
        d_->options.host.find(':') != std::string::npos ? "[" + d_->options.host + "]" : d_->options.host;
    return "http://" + host + ":" + std::to_string(d_->port) + "/";
}

std::string DemoServer::urlFor(const std::string& path) const {
    std::string p = path;
    while (!p.empty() && p.front() == '/') {
        p.erase(p.begin());
    }
    return baseURL() + p;
}

void DemoServer::pushReply(const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(d_->mutex);
    d_->pushed[normalisedPath(path)].push_back(std::move(reply));
}

void DemoServer::setReply(const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(d_->mutex);
    d_->standing[normalisedPath(path)] = std::move(reply);
}

void DemoServer::clearReplies() {
    std::lock_guard lock(d_->mutex);
    d_->pushed.clear();
    d_->standing.clear();
}

void DemoServer::arm(const std::string& name) {
    std::lock_guard lock(d_->mutex);
    d_->armed.insert(name);
}

void DemoServer::openGate(const std::string& name) {
    {
        std::lock_guard lock(d_->mutex);
        d_->openGates.insert(name);
    }
    d_->gateChanged.notify_all();
}

std::size_t DemoServer::heldCount(const std::string& name) const {
    std::lock_guard lock(d_->mutex);
    const auto found = d_->held.find(name);
    return found == d_->held.end() ? 0 : found->second;
}

MicroblogService& DemoServer::microblog() {
    return d_->microblog;
}

std::vector<LoggedRequest> DemoServer::requests() const {
    std::lock_guard lock(d_->mutex);
    return d_->log;
}

std::size_t DemoServer::requestCount() const {
    std::lock_guard lock(d_->mutex);
    return d_->log.size();
}

void DemoServer::clearRequests() {
    std::lock_guard lock(d_->mutex);
    d_->log.clear();
}

std::size_t DemoServer::Private::record(LoggedRequest entry) {
    std::lock_guard lock(mutex);
    log.push_back(std::move(entry));
    return log.size() - 1;
}

void DemoServer::Private::setStatus(std::size_t index, int status) {
    LoggedRequest copy;
    {
        std::lock_guard lock(mutex);
        if (index >= log.size()) {
            return;  // the log was cleared meanwhile
        }
        log[index].status = status;
        copy = log[index];
    }
    writeLogLine(copy);
}

void DemoServer::Private::writeLogLine(const LoggedRequest& entry) const {
    if (!options.logLine) {
        return;
    }
    // Built by hand so the member order is fixed; the `key` text is never part of it, and neither are the
    // secrets among the fields (replies are not logged at all). Tests that need the real values read them
    // from requests().
    std::string line = "{\"method\":" + jsonText(entry.method) + ",\"path\":" + jsonText(entry.path);
    if (entry.fields) {
        ns::Dictionary shown = *entry.fields;
        for (const char* secret : {"PASSWORD", "TOKEN", "CODE"}) {
            if (shown.contains(secret)) shown.set(secret, ns::Value("***"));
        }
        line += ",\"fields\":" + ns::JSONSerialization::stringWithJSONObject(ns::Value(shown)).value_or("{}");
    }
    if (!entry.parts.empty()) {
        line += ",\"parts\":[";
        for (std::size_t i = 0; i < entry.parts.size(); ++i) {
            const MultipartPart& part = entry.parts[i];
            line += (i ? ",{" : "{") + std::string("\"name\":") + jsonText(part.name);
            if (!part.filename.empty()) {
                line += ",\"filename\":" + jsonText(part.filename);
            }
            if (!part.contentType.empty()) {
                line += ",\"contentType\":" + jsonText(part.contentType);
            }
            line += ",\"size\":" + std::to_string(part.content.size()) + "}";
        }
        line += "]";
    }
    line += ",\"status\":" + std::to_string(entry.status);
    if (!entry.note.empty()) {
        line += ",\"note\":" + jsonText(entry.note);
    }
    line += "}";
    options.logLine(line);
}

std::string DemoServer::Private::withOwnAddress(const std::string& body) const {
    const std::string host =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    const std::string own = "http://" + host + ":" + std::to_string(port) + "/";
    // The app-store stand-in is this server under the name "localhost", so that its pages have a host of
    // their own for the app to tell apart.
    const std::string appStore = "http://localhost:" + std::to_string(port) + "/";
    std::string text = body;
    for (const auto& [placeholder, address] :
         {std::pair<std::string, std::string>{kAppStoreHostPlaceholder, appStore},
          std::pair<std::string, std::string>{kContentHostPlaceholder, own}}) {
        std::string out;
        out.reserve(text.size());
        std::size_t from = 0;
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, from)) {
            out.append(text, from, at - from);
            out += address;
            from = at + placeholder.size();
        }
        out.append(text, from, std::string::npos);
        text = std::move(out);
    }
    return text;
}

std::optional<ScriptedReply> DemoServer::Private::takeScript(const std::string& path,
                                                             const ns::Dictionary& picking) {
    std::lock_guard lock(mutex);
    const auto fits = [&](const ScriptedReply& reply) {
        if (!reply.armedBy.empty() && !armed.count(reply.armedBy)) {
            return false;
        }
        for (const auto& [name, text] : reply.match) {
            const ns::Value& value = picking[name];
            if (value.isNil() || value.text().value_or(value.description()) != text) {
                return false;
            }
        }
        return true;
    };
    auto queued = pushed.find(path);
    if (queued != pushed.end()) {
        auto& replies = queued->second;
        const auto found = std::find_if(replies.begin(), replies.end(), fits);
        if (found != replies.end()) {
            ScriptedReply reply = std::move(*found);
            replies.erase(found);
            return reply;
        }
    }
    auto found = standing.find(path);
    if (found != standing.end() && fits(found->second)) {
        return found->second;
    }
    return std::nullopt;
}

std::optional<int> DemoServer::Private::control(const std::string& path) {
    static const std::string prefix = "demo-control/";
    if (path.rfind(prefix, 0) != 0) {
        return std::nullopt;
    }
    const std::string rest = path.substr(prefix.size());
    const auto slash = rest.find('/');
    const std::string verb = rest.substr(0, slash);
    const std::string name = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    if (name.empty() || (verb != "arm" && verb != "open")) {
        return 404;
    }
    {
        std::lock_guard lock(mutex);
        (verb == "arm" ? armed : openGates).insert(name);
    }
    gateChanged.notify_all();
    return 200;
}

void DemoServer::Private::waitBeforeReply(const ScriptedReply& reply) {
    std::unique_lock lock(mutex);
    if (reply.delay > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(reply.delay);
        gateChanged.wait_until(lock, until, [&] { return stopping; });
    }
    lock.unlock();
    if (!reply.holdUntil.empty()) {
        waitAtGate(reply.holdUntil);
    }
}

void DemoServer::Private::waitAtGate(const std::string& gate) {
    std::unique_lock lock(mutex);
    ++held[gate];
    gateChanged.wait(lock, [&] { return stopping || openGates.count(gate) > 0; });
    --held[gate];
}

std::optional<std::string> DemoServer::Private::keepUpload(const std::vector<MultipartPart>& parts) {
    for (const MultipartPart& part : parts) {
        if (part.name != "upload" || part.content.empty()) {
            continue;
        }
        std::lock_guard lock(mutex);
        const std::string path = "media/avatar/uploaded-" + std::to_string(uploads.size() + 1) + ".png";
        uploads[path] = part.content;
        return path;
    }
    return std::nullopt;
}

std::optional<std::string> DemoServer::Private::uploaded(const std::string& path) const {
    std::lock_guard lock(mutex);
    auto it = uploads.find(path);
    return it == uploads.end() ? std::nullopt : std::optional(it->second);
}

std::optional<ns::Dictionary> DemoServer::Private::decipher(const std::string& key, std::string& note) const {
    if (options.cipherKey.empty()) {
        note = "no request cipher key is configured";
        return std::nullopt;
    }
    const auto cipher = crypto::base64Decode(key);
    if (!cipher) {
        note = "key is not Base64";
        return std::nullopt;
    }
    const auto plain = crypto::desECBDecrypt(*cipher, options.cipherKey);
    if (!plain) {
        note = "key does not decipher";
        return std::nullopt;
    }
    const auto value = ns::JSONSerialization::JSONObjectWithData(*plain);
    if (!value || !value->dictionary()) {
        note = "key does not hold a JSON object";
        return std::nullopt;
    }
    return *value->dictionary();
}

std::pair<int, std::string> DemoServer::Private::contentReply(const ApiPath& api,
                                                              const ns::Dictionary& fields,
                                                              std::string& contentType) const {
    contentType = "application/json";
    const fs::path root(options.contentDir);
    const std::string name = api.name;
    const std::string stem = name.substr(0, name.size() - std::string(".json").size());
    for (const auto& group : api.variantFields) {
        std::vector<std::string> values;
        for (const char* field : group) {
            const ns::Value& value = fields[field];
            const auto text =
                value.integer() && !value.boolean() ? std::optional(value.description()) : value.text();
            if (!text || !isPlainToken(*text)) {
                break;
            }
            values.push_back(*text);
        }
        // The most specific variant first: all fields, then fewer, then the next group, then the path's file.
        for (std::size_t n = values.size(); n > 0; --n) {
            std::string file = stem + "/";
            for (std::size_t i = 0; i < n; ++i) {
                file += (i ? "-" : "") + values[i];
            }
            file += ".json";
            if (const auto path = fileInside(root, file)) {
                if (auto body = readFile(*path)) {
                    return {200, *body};
                }
            }
        }
    }
    if (const auto path = fileInside(root, name)) {
        if (auto body = readFile(*path)) {
            return {200, *body};
        }
    }
    return {200, "{\"RESULT\":0}"};
}

void DemoServer::Private::handle(const httplib::Request& req, httplib::Response& res,
                                 const std::string& rawBody, std::vector<MultipartPart> parts) {
    LoggedRequest entry;
    entry.method = req.method;
    entry.path = normalisedPath(req.path);
    const auto question = req.target.find('?');
    if (question != std::string::npos) {
        entry.query = req.target.substr(question + 1);
    }
    for (const auto& header : req.headers) {
        // The server library files the connection's addresses among the headers; they never came over the
        // wire.
        static const std::set<std::string> pseudo = {"LOCAL_ADDR", "LOCAL_PORT", "REMOTE_ADDR",
                                                     "REMOTE_PORT"};
        if (!pseudo.count(header.first)) {
            entry.headers.push_back(header);
        }
    }
    entry.body = rawBody;
    entry.parts = std::move(parts);

    const ApiPath* api = apiPathNamed(entry.path);
    bool keyRefused = false;
    if (req.has_param("key")) {
        entry.fields = decipher(req.get_param_value("key"), entry.note);
        keyRefused = !entry.fields;
    }

    if (const auto status = control(entry.path)) {
        entry.note = *status == 200 ? "control" : "no such control";
        const std::size_t index = record(entry);
        setStatus(index, *status);
        res.status = *status;
        res.set_content(*status == 200 ? "{\"RESULT\":0}" : "{\"RESULT\":1}", "application/json");
        return;
    }

    // A scripted reply is picked by the request's fields: the deciphered envelope's, else the query's.
    ns::Dictionary picking;
    if (entry.fields) {
        picking = *entry.fields;
    } else {
        for (const auto& [name, value] : req.params) {
            picking.set(name, value);
        }
    }
    if (auto script = takeScript(entry.path, picking); script && script->pass) {
        waitBeforeReply(*script);
    } else if (script) {
        const std::size_t index = record(entry);
        setStatus(index, script->drop ? 0 : script->status);
        waitBeforeReply(*script);
        answerScripted(req, res, *script);
        return;
    }

    int status = 200;
    std::string body;
    std::string contentType;
    if (MicroblogService::handles(entry.path)) {
        // The proxy takes a form-encoded body; the REST paths read their query and multipart parts only.
        const bool formBody =
            lower(req.get_header_value("Content-Type")).rfind("application/x-www-form-urlencoded", 0) == 0;
        MicroblogService::Reply reply =
            microblog.answer(req.method, entry.path, formFields(entry.query),
                             formBody ? formFields(rawBody) : MicroblogService::Fields{}, entry.parts,
                             options.contentDir, withOwnAddress(kContentHostPlaceholder));
        status = reply.status;
        body = std::move(reply.body);
        contentType = "application/json";
        entry.note = reply.note;
    } else if (api) {
        const bool wantsPost = api->multipart;
        if (req.method != (wantsPost ? "POST" : "GET") && !(req.method == "HEAD" && !wantsPost)) {
            status = 405;
            entry.note = "method not allowed here";
        } else if (wantsPost) {
            if (entry.parts.empty()) {
                status = 400;
                entry.note = "expected a multipart/form-data body";
            } else {
                std::tie(status, body) = std::pair<int, std::string>{200, "{\"RESULT\":0,\"pic\":\"\"}"};
                contentType = "application/json";
                if (auto stored = keepUpload(entry.parts)) {
                    // The picture is kept and served back, so the app shows what it uploaded.
                    const std::string pic = std::string(kContentHostPlaceholder) + *stored;
                    body = "{\"RESULT\":0,\"pic\":" + jsonText(pic) + "}";
                } else if (const auto path = fileInside(options.contentDir, api->name)) {
                    if (auto reply = readFile(*path)) {
                        body = *reply;
                    }
                }
            }
        } else if (keyRefused) {
            status = 400;
        } else if (!entry.fields) {
            status = 400;
            entry.note = "no key";
        } else {
            std::tie(status, body) = contentReply(*api, *entry.fields, contentType);
        }
        if (status == 200) {
            body = withOwnAddress(body);
        }
    } else if (auto upload = uploaded(entry.path); upload && (req.method == "GET" || req.method == "HEAD")) {
        contentType = "image/png";
        body = *upload;
    } else if (req.method == "GET" || req.method == "HEAD") {
        auto file = fileInside(options.contentDir, entry.path);
        auto bytes = file ? readFile(*file) : std::nullopt;
        if (!bytes && !options.mediaDir.empty()) {
            file = fileInside(options.mediaDir, entry.path);
            bytes = file ? readFile(*file) : std::nullopt;
        }
        if (bytes) {
            contentType = mimeTypeFor(*file);
            body = isTextType(contentType) ? withOwnAddress(*bytes) : *bytes;
        } else {
            status = 404;
        }
    } else {
        status = 404;
    }

    if (status != 200 && body.empty()) {
        contentType = "application/json";
        body = "{\"RESULT\":1,\"ERROR\":" + jsonText(entry.note.empty() ? "not found" : entry.note) + "}";
    }
    const std::size_t index = record(entry);
    setStatus(index, status);
    res.status = status;
    res.set_content(body, contentType);
}

void DemoServer::Private::answerScripted(const httplib::Request& req, httplib::Response& res,
                                         const ScriptedReply& reply) {
    if (reply.drop) {
        const int fd = connectionSocket(req.local_port, req.remote_port);
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
        }
        res.status = 500;
        return;
    }
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
        res.set_header(name, value);
    }
    if (reply.gzip) {
        res.set_header("Content-Encoding", "gzip");
    }
    if (!reply.generatedBody.empty()) {
        auto generator = std::make_shared<BodyGenerator>(
            reply.generatedBody, reply.gzip, [this](const std::string& gate) { waitAtGate(gate); });
        auto provider = [generator](std::size_t, httplib::DataSink& sink) {
            return generator->writeNext(sink);
        };
        if (reply.gzip) {
            // Without a length, up to the connection's close: the server library would compress a chunked
            // text reply once more.
            res.set_content_provider(reply.contentType, std::move(provider));
        } else {
            res.set_chunked_content_provider(reply.contentType, std::move(provider));
        }
        return;
    }
    auto body = std::make_shared<std::string>(reply.gzip ? gzipCompress(reply.body) : reply.body);
    if (reply.chunked) {
        // Handed out in pieces of 7 bytes so a reader sees several chunks.
        res.set_chunked_content_provider(
            reply.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                const std::size_t length = std::min<std::size_t>(7, body->size() - offset);
                return sink.write(body->data() + offset, length);
            });
        return;
    }
    const std::size_t limit =
        reply.truncateAfter ? std::min(*reply.truncateAfter, body->size()) : body->size();
    if (reply.closeDelimited) {
        // The body ends where the connection closes, cut or whole alike: the provider's refusal of more makes
        // the server library close it at once (a finished provider would first wait out the keep-alive).
        res.set_content_provider(
            reply.contentType, [body, limit](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= limit) {
                    return false;
                }
                return sink.write(body->data() + offset, std::min<std::size_t>(64 * 1024, limit - offset));
            });
        return;
    }
    // A sized provider is sent exactly as given: the server library neither compresses it nor splits it.
    res.set_content_provider(body->size(), reply.contentType,
                             [body, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 if (offset >= limit) {
                                     return false;  // the rest never comes: the connection closes
                                 }
                                 const std::size_t n = std::min(length, limit - offset);
                                 return sink.write(body->data() + offset, n);
                             });
}

std::optional<std::string> cipherKeyFromSettings(const std::string& settingsPath) {
    const auto text = readFile(settingsPath);
    if (!text) {
        return std::nullopt;
    }
    const auto settings = ns::JSONSerialization::JSONObjectWithData(*text);
    if (!settings) {
        return std::nullopt;
    }
    return (*settings)["api"]["requestCipherKey"].text();
}

std::optional<std::string> microblogAppKeyFromSettings(const std::string& settingsPath) {
    const auto text = readFile(settingsPath);
    const auto settings = text ? ns::JSONSerialization::JSONObjectWithData(*text) : std::nullopt;
    return settings ? (*settings)["services"]["sinaWeibo"]["appKey"].text() : std::nullopt;
}

}  // namespace demo
