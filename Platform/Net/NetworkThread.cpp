#include "Net/NetworkThread.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Dispatch/SpinWait.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/URL.h"
#include "Foundation/UniqueHandle.h"
#include "Foundation/WorkInFlight.h"
#include "Net/URLError.h"

namespace net::detail {
namespace {

using Clock = std::chrono::steady_clock;

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

long errorCodeFor(CURLcode code, long osErrno) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return NSURLErrorUnsupportedURL;
        case CURLE_URL_MALFORMAT:
            return NSURLErrorBadURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return NSURLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return osErrno == ENETUNREACH || osErrno == ENETDOWN ? NSURLErrorNotConnectedToInternet
                                                                 : NSURLErrorCannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT:
            return NSURLErrorTimedOut;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return NSURLErrorNetworkConnectionLost;
        case CURLE_TOO_MANY_REDIRECTS:
            return NSURLErrorHTTPTooManyRedirects;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
            return NSURLErrorBadServerResponse;
        case CURLE_BAD_CONTENT_ENCODING:
            return NSURLErrorCannotDecodeContentData;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED:
            return NSURLErrorSecureConnectionFailed;
        case CURLE_ABORTED_BY_CALLBACK:
            return NSURLErrorCancelled;
        default:
            return NSURLErrorUnknown;
    }
}

}  // namespace

struct Transfer {
    std::uint64_t id = 0;
    // The header list first: libcurl reads it until the easy handle, declared after it and so destroyed
    // before it, is cleaned up.
    ns::UniqueHandle<curl_slist, curl_slist_free_all> headerList;
    ns::UniqueHandle<CURL, curl_easy_cleanup> easy;
    TransferRequest request;
    std::shared_ptr<TransferDelegate> delegate;
    std::shared_ptr<TransferHandle> handle;
    double timeout = 60;
    Clock::time_point lastActivity = Clock::now();

    // The header block being read; a new status line (a redirect, an interim 1xx reply) starts over.
    long pendingStatus = 0;
    HeaderList pendingHeaders;
    bool responseDelivered = false;
    bool skippingBody = false;  // the body of a redirect that is being followed
    curl_off_t lastUploaded = 0;
    curl_off_t lastDownloaded = 0;
    // Body bytes as decoded (a compressed reply counts as it unpacks, so a small bomb cannot grow unseen).
    long long decodedBytes = 0;
    bool tooLarge = false;

    Transfer() = default;
    // Its address is the easy handle's private data: never copied or moved.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Adds a header line; on a failed allocation libcurl keeps the list as it was.
    void appendHeader(const std::string& line) {
        if (curl_slist* longer = curl_slist_append(headerList.get(), line.c_str())) {
            (void)headerList.release();
            headerList.reset(longer);
        }
    }

    bool cancelled() const { return handle->isCancelled(); }
    void touch() { lastActivity = Clock::now(); }

    std::string effectiveURL() const {
        char* url = nullptr;
        curl_easy_getinfo(easy.get(), CURLINFO_EFFECTIVE_URL, &url);
        return url ? std::string(url) : request.url;
    }

    void deliverResponse() {
        if (responseDelivered) {
            return;
        }
        responseDelivered = true;
        long status = pendingStatus;
        if (status == 0) {
            curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
        }
        auto response = std::make_shared<HTTPURLResponse>(effectiveURL(), status, pendingHeaders);
        if (!cancelled()) {
            delegate->transferReceivedResponse(std::move(response));
        }
    }

    static std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* context) {
        auto* self = static_cast<Transfer*>(context);
        const std::size_t length = size * count;
        self->touch();
        const std::string_view line = ns::trimmedWhitespace(std::string_view(buffer, length));
        if (ns::hasPrefix(line, "HTTP/")) {
            self->pendingHeaders = HeaderList();
            self->pendingStatus = 0;
            self->skippingBody = false;
            const auto space = line.find(' ');
            if (space != std::string_view::npos) {
                self->pendingStatus = static_cast<long>(ns::leadingInteger(line.substr(space + 1)));
            }
        } else if (line.empty()) {
            // The end of a header block: interim replies and followed redirects are not the response.
            const long status = self->pendingStatus;
            const bool followed = self->request.followRedirects && isRedirectStatus(status) &&
                                  self->pendingHeaders.contains("Location");
            if (status >= 200 && !followed) {
                self->deliverResponse();
            } else if (status >= 300) {
                self->skippingBody = true;
            }
        } else {
            const auto colon = line.find(':');
            if (colon != std::string_view::npos) {
                self->pendingHeaders.add(ns::trimmedWhitespace(line.substr(0, colon)),
                                         ns::trimmedWhitespace(line.substr(colon + 1)));
            }
        }
        return length;
    }

    static std::size_t onBody(char* buffer, std::size_t size, std::size_t count, void* context) {
        auto* self = static_cast<Transfer*>(context);
        const std::size_t length = size * count;
        self->touch();
        if (static_cast<long long>(length) > self->request.maximumBytes - self->decodedBytes) {
            self->tooLarge = true;
            return 0;  // fewer bytes than given: libcurl stops the transfer
        }
        self->decodedBytes += static_cast<long long>(length);
        if (self->skippingBody) {
            return length;
        }
        self->deliverResponse();
        if (!self->cancelled() && length > 0) {
            self->delegate->transferReceivedData(reinterpret_cast<const std::uint8_t*>(buffer), length);
        }
        return length;
    }

    static int onProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
        auto* self = static_cast<Transfer*>(context);
        if (downloaded != self->lastDownloaded) {
            self->lastDownloaded = downloaded;
            self->touch();
        }
        if (uploaded != self->lastUploaded) {
            const curl_off_t step = uploaded - self->lastUploaded;
            self->lastUploaded = uploaded;
            self->touch();
            if (!self->cancelled()) {
                self->delegate->transferSentBodyData(step, uploaded,
                                                     static_cast<long long>(self->request.body.size()));
            }
        }
        return 0;
    }
};

struct NetworkThread::Private {
    // First, so destroyed last: after the transfers whose easy handles it held.
    ns::UniqueHandle<CURLM, curl_multi_cleanup> multi;
    std::thread thread;

    mutable std::mutex mutex;  // guards the command list and the flags below; never held while curl runs
    std::vector<std::function<void()>> commands;
    bool stopping = false;
    std::uint64_t nextId = 1;
    std::atomic<std::size_t> active{0};
    // The transfers started and not yet finished, by id: what the work-in-flight report names. A transfer
    // leaves only after its delegate heard the end, so what the delegate hands on is in flight first.
    std::map<std::uint64_t, std::string> unfinished;  // guarded by mutex

    void ended(std::uint64_t id) {
        std::lock_guard lock(mutex);
        unfinished.erase(id);
        --active;
    }

    // Network thread only.
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;

    // Set by the network thread just before it sleeps in curl_multi_poll; a poster wakes it only then. The
    // thread looks at the commands (under the mutex) after setting it, so a command is never left unseen.
    std::atomic<bool> sleeping{false};
    std::atomic<bool> hasCommands{false};  // commands is not empty; read without the mutex while spinning

    void post(std::function<void()> command) {
        {
            std::lock_guard lock(mutex);
            commands.push_back(std::move(command));
            hasCommands.store(true, std::memory_order_release);
        }
        if (sleeping.load()) {
            curl_multi_wakeup(multi.get());
        }
    }
    // Waits for transfers and commands: first briefly awake when nothing is in flight (the next request often
    // follows the last reply closely), then asleep in libcurl's poll.
    void waitForWork();

    void run();
    void begin(std::unique_ptr<Transfer> transfer);
    void finish(std::uint64_t id, std::optional<ns::Error> error);
    void expireIdleTransfers();
    long nextWaitMilliseconds();
};

namespace {

std::once_flag curlInitialised;

}  // namespace

NetworkThread& NetworkThread::shared() {
    static NetworkThread instance;
    return instance;
}

NetworkThread::NetworkThread() : d_(std::make_unique<Private>()) {
    std::call_once(curlInitialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    d_->multi.reset(curl_multi_init());
    d_->thread = std::thread([this] { d_->run(); });
    ns::testing::addWorkInFlightReport([d = d_.get()](std::vector<std::string>& running) {
        std::lock_guard lock(d->mutex);
        for (const auto& [id, url] : d->unfinished) running.push_back("an HTTP transfer of " + url);
    });
}

NetworkThread::~NetworkThread() {
    {
        std::lock_guard lock(d_->mutex);
        d_->stopping = true;
    }
    curl_multi_wakeup(d_->multi.get());
    d_->thread.join();
}

std::shared_ptr<TransferHandle> NetworkThread::start(TransferRequest request,
                                                     std::shared_ptr<TransferDelegate> delegate) {
    std::uint64_t id;
    {
        std::lock_guard lock(d_->mutex);
        id = d_->nextId++;
        // Named without its query, which may carry the request's key.
        d_->unfinished.emplace(id, request.url.substr(0, request.url.find_first_of("?#")));
        ++d_->active;
    }
    auto handle = std::shared_ptr<TransferHandle>(new TransferHandle(this, id));
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = std::move(request);
    transfer->delegate = std::move(delegate);
    transfer->handle = handle;
    // std::function needs a copyable callable: the transfer travels as a shared_ptr and is moved out once.
    auto box = std::make_shared<std::unique_ptr<Transfer>>(std::move(transfer));
    d_->post([this, box] { d_->begin(std::move(*box)); });
    return handle;
}

std::size_t NetworkThread::activeTransferCount() const {
    return d_->active.load();
}

void TransferHandle::cancel() {
    if (!cancelled_.exchange(true)) {
        thread_->cancel(id_);
    }
}

void NetworkThread::cancel(std::uint64_t id) {
    d_->post([this, id] {
        if (d_->transfers.count(id)) {
            d_->finish(id, urlError(NSURLErrorCancelled, d_->transfers[id]->request.url));
        }
    });
}

namespace {

// Why a transfer cannot start, as a URL error code: cancelled while it waited, or a text that is no absolute
// http(s) URL, refused here rather than guessed at.
std::optional<long> refusalOf(const Transfer& t) {
    if (t.cancelled()) return NSURLErrorCancelled;
    const auto url = ns::URL::URLWithString(t.request.url);
    if (!url || !url->scheme() || !url->host() || url->host()->empty()) return NSURLErrorBadURL;
    if (*url->scheme() != "http" && *url->scheme() != "https") return NSURLErrorUnsupportedURL;
    return std::nullopt;
}

// A new easy handle for the transfer with everything but the method, body and header fields.
void makeEasyHandle(Transfer& t) {
    t.easy.reset(curl_easy_init());
    t.timeout = t.request.timeout > 0 ? t.request.timeout : 60;
    CURL* easy = t.easy.get();
    curl_easy_setopt(easy, CURLOPT_URL, t.request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The phone's stack speaks HTTP or HTTPS only, never through a proxy from the environment.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, t.request.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_POSTREDIR, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.timeout * 1000));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // Bodies are decoded whatever the reply says it used; only an Accept-Encoding of the request's own is
    // sent.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
}

// The method, and the body where the method carries one.
void setMethodAndBody(Transfer& t) {
    CURL* easy = t.easy.get();
    const std::string& method = t.request.method;
    const bool hasBody = !t.request.body.empty();
    if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // Methods that carry a body say so even when it is empty ("Content-Length: 0"): without it a server may
    // wait for a body that never comes.
    const bool carriesBody = method == "POST" || method == "PUT" || method == "PATCH";
    if (method != "GET" && method != "HEAD" && (hasBody || carriesBody)) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.request.body.data());
    }
}

// The header fields, exactly those of the request.
void setHeaderFields(Transfer& t) {
    const std::string& method = t.request.method;
    const bool hasBody = !t.request.body.empty();
    // The request's fields in their order; the empty forms keep libcurl from adding fields of its own.
    for (const auto& [name, value] : t.request.headers) {
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.appendHeader(line);
    }
    for (const char* own : {"Accept", "Accept-Encoding", "Expect"}) {
        if (!t.request.headers.contains(own)) {
            t.appendHeader(std::string(own) + ":");
        }
    }
    if (method == "POST" && !hasBody && !t.request.headers.contains("Content-Type")) {
        t.appendHeader("Content-Type:");
    }
    curl_easy_setopt(t.easy.get(), CURLOPT_HTTPHEADER, t.headerList.get());
}

}  // namespace

void NetworkThread::Private::begin(std::unique_ptr<Transfer> transfer) {
    Transfer& t = *transfer;
    if (const auto refusal = refusalOf(t)) {
        auto delegate = t.delegate;
        const std::string url = t.request.url;
        const std::uint64_t id = t.id;
        delegate->transferFinished(urlError(*refusal, url));
        ended(id);
        return;
    }
    makeEasyHandle(t);
    setMethodAndBody(t);
    setHeaderFields(t);

    t.touch();
    const std::uint64_t id = t.id;
    transfers[id] = std::move(transfer);
    if (curl_multi_add_handle(multi.get(), t.easy.get()) != CURLM_OK) {
        finish(id, urlError(NSURLErrorUnknown, t.request.url));
    }
}

void NetworkThread::Private::finish(std::uint64_t id, std::optional<ns::Error> error) {
    auto found = transfers.find(id);
    if (found == transfers.end()) {
        return;
    }
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers.erase(found);
    // Removing an unfinished transfer closes its connection rather than returning it to the pool.
    curl_multi_remove_handle(multi.get(), transfer->easy.get());
    if (!error && !transfer->cancelled()) {
        transfer->deliverResponse();
    }
    auto delegate = transfer->delegate;
    if (transfer->cancelled()) {
        error = urlError(NSURLErrorCancelled, transfer->request.url);
    }
    transfer.reset();
    delegate->transferFinished(std::move(error));
    ended(id);
}

void NetworkThread::Private::expireIdleTransfers() {
    const auto now = Clock::now();
    std::vector<std::uint64_t> expired;
    for (const auto& [id, transfer] : transfers) {
        if (now - transfer->lastActivity > std::chrono::duration<double>(transfer->timeout)) {
            expired.push_back(id);
        }
    }
    for (std::uint64_t id : expired) {
        finish(id, urlError(NSURLErrorTimedOut, transfers[id]->request.url));
    }
}

long NetworkThread::Private::nextWaitMilliseconds() {
    long wait = 1000;
    long curlWait = -1;
    curl_multi_timeout(multi.get(), &curlWait);
    if (curlWait >= 0) {
        wait = std::min(wait, curlWait);
    }
    const auto now = Clock::now();
    for (const auto& [id, transfer] : transfers) {
        const auto deadline = transfer->lastActivity + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(transfer->timeout));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        wait = std::min(wait, std::max<long>(0, static_cast<long>(left)));
    }
    return wait;
}

void NetworkThread::Private::waitForWork() {
    // How long the idle thread keeps looking for a command before it sleeps (see Dispatch/SpinWait.h); not on
    // a machine of fewer than four processors, where it would take time from the thread about to post one.
    constexpr std::chrono::microseconds spinWindow{100};
    static const bool maySpin = std::thread::hardware_concurrency() >= 4;
    const long wait = nextWaitMilliseconds();
    const auto commandPosted = [this] { return hasCommands.load(std::memory_order_acquire); };
    if (maySpin && wait > 0 && transfers.empty() && dispatch::detail::spinUntil(commandPosted, spinWindow)) {
        return;
    }
    sleeping.store(true);
    bool pending = false;
    {
        std::lock_guard lock(mutex);
        pending = !commands.empty() || stopping;
    }
    if (!pending) {
        curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait), nullptr);
    }
    sleeping.store(false);
}

void NetworkThread::Private::run() {
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                break;
            }
            batch.swap(commands);
            hasCommands.store(false, std::memory_order_relaxed);
        }
        for (auto& command : batch) {
            command();
        }
        int running = 0;
        curl_multi_perform(multi.get(), &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            const CURLcode code = message->data.result;
            std::optional<ns::Error> error;
            if (transfer->tooLarge) {
                error = urlError(NSURLErrorDataLengthExceedsMaximum, transfer->request.url);
            } else if (code != CURLE_OK) {
                long osErrno = 0;
                curl_easy_getinfo(message->easy_handle, CURLINFO_OS_ERRNO, &osErrno);
                error = urlError(errorCodeFor(code, osErrno), transfer->request.url);
            }
            finish(transfer->id, std::move(error));
        }
        expireIdleTransfers();
        waitForWork();
    }
    // Shutting down with the process: drop what is left without calling anyone.
    for (auto& [id, transfer] : transfers) {
        curl_multi_remove_handle(multi.get(), transfer->easy.get());
    }
    transfers.clear();
}

}  // namespace net::detail
