#include "Media/StreamSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "Crypto/Digest.h"
#include "Dispatch/Queue.h"
#include "Foundation/Sandbox.h"
#include "Foundation/URL.h"
#include "Media/FileSource.h"
#include "Media/MediaSettings.h"
#include "Net/NetworkThread.h"
#include "Net/URLConnection.h"
#include "Net/URLRequest.h"

namespace media::detail {

namespace {

constexpr std::size_t kFileChunkBytes = 64 * 1024;

class Fetch : public net::detail::TransferDelegate {
public:
    explicit Fetch(std::shared_ptr<StreamSource> source) : source_(std::move(source)) {}

    void transferReceivedResponse(std::shared_ptr<const net::HTTPURLResponse> response) override {
        source_->respond(response->statusCode(), response->expectedContentLength());
    }
    void transferReceivedData(const std::uint8_t* bytes, std::size_t length) override {
        source_->received(bytes, length);
    }
    void transferFinished(std::optional<ns::Error> error) override {
        source_->end(error ? std::optional<std::string>(error->localizedDescription()) : std::nullopt);
    }

private:
    std::shared_ptr<StreamSource> source_;
};

}  // namespace

std::shared_ptr<StreamSource> StreamSource::make(std::string url, std::function<void()> onProgress) {
    return std::shared_ptr<StreamSource>(new StreamSource(std::move(url), std::move(onProgress)));
}

// Made on main, where the settings are read; the fetch starts on the decoding queue.
StreamSource::StreamSource(std::string url, std::function<void()> onProgress)
    : url_(std::move(url)),
      onProgress_(std::move(onProgress)),
      stallSeconds_(mediaSettings().streamStallSeconds),
      maximumBytes_(net::URLRequest::downloadMaximumResponseLength()),
      digestSoFar_(digest_.digest()) {}

StreamSource::~StreamSource() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void StreamSource::start() {
    {
        std::lock_guard lock(mutex_);
        if (started_) {
            return;
        }
        started_ = true;
    }
    const std::optional<ns::URL> url = ns::URL::URLWithString(url_);
    if (url && url->isFileURL()) {
        startFile(url->path());
        return;
    }
    if (!url || !url->scheme() || (*url->scheme() != "http" && *url->scheme() != "https")) {
        end("unsupported address");
        return;
    }
    // The cache: a file nobody else can name, gone from the folder at once and from the disk with the last
    // descriptor.
    std::string pattern = ns::temporaryDirectory() + "stream-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        end("no room for the stream's cache");
        return;
    }
    ::unlink(name.data());
    storePath_ = name.data();
    {
        std::lock_guard lock(mutex_);
        fd_ = fd;
    }
    net::URLRequest request(url_);
    // The length announced is then the length of the audio, which the buffering ratio is measured against.
    request.setValue("identity", "Accept-Encoding");
    const net::URLRequest sent = net::requestWithSystemHeaders(request);
    net::detail::TransferRequest transfer;
    transfer.url = sent.URL();
    transfer.headers = sent.allHTTPHeaderFields();
    // A stream that brings nothing for this long fails rather than buffering for ever.
    transfer.timeout = stallSeconds_;
    // The body goes to the cache file as it arrives and is never held in memory, so a whole track may come:
    // an audio stream takes the download cap, not the one for API replies.
    transfer.maximumBytes = maximumBytes_;
    auto handle = net::detail::NetworkThread::shared().start(std::move(transfer),
                                                             std::make_shared<Fetch>(shared_from_this()));
    std::lock_guard lock(mutex_);
    transfer_ = handle;
    if (cancelled_) {
        transfer_->cancel();
    }
}

// A file comes as a fetched address does: its length known at once, its bytes in parts read on a queue of
// their own, so the sound starts as soon as the first part is in, and a source let go stops reading at the
// next part.
void StreamSource::startFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) {
            ::close(fd);
        }
        end("the file cannot be read");
        return;
    }
    storePath_ = path;
    {
        std::lock_guard lock(mutex_);
        fd_ = fd;
        expected_ = static_cast<std::int64_t>(info.st_size);
    }
    changed_.notify_all();
    dispatch::Queue::global()->async([self = shared_from_this()] { self->loadFile(); });
}

void StreamSource::loadFile() {
    std::vector<std::uint8_t> chunk(kFileChunkBytes);
    while (true) {
        std::int64_t at = 0;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_) {
                return;
            }
            at = received_;
        }
        beforeFileAccess(FileAccess::StreamLoad, storePath_, chunk.size());
        ssize_t got = 0;
        do {
            got = ::pread(fd_, chunk.data(), chunk.size(), at);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            end(got < 0 ? std::optional<std::string>("the file cannot be read") : std::nullopt);
            return;
        }
        took(chunk.data(), static_cast<std::size_t>(got));
    }
}

void StreamSource::cancel() {
    std::shared_ptr<net::detail::TransferHandle> transfer;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        transfer = transfer_;
    }
    changed_.notify_all();
    if (transfer) {
        transfer->cancel();
    }
}

void StreamSource::respond(long status, std::int64_t expectedLength) {
    {
        std::lock_guard lock(mutex_);
        if (status < 200 || status > 299) {
            failure_ = "HTTP status " + std::to_string(status);
        } else {
            expected_ = expectedLength >= 0 ? expectedLength : -1;
        }
    }
    changed_.notify_all();
}

// The cache is written outside the lock: the bytes go past `received_`, where no reader looks until they
// are counted.
void StreamSource::received(const std::uint8_t* bytes, std::size_t length) {
    int fd = -1;
    std::int64_t at = 0;
    {
        std::lock_guard lock(mutex_);
        if (failure_ || cancelled_ || fd_ < 0) {
            return;  // an error page's body is not audio
        }
        fd = fd_;
        at = received_;
    }
    beforeFileAccess(FileAccess::CacheWrite, storePath_, length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t wrote = ::pwrite(fd, bytes + done, length - done, at + static_cast<std::int64_t>(done));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    took(bytes, done, done < length);
}

// The digest covers the bytes in the order they came, a file's as a fetch's, and is published with their
// count, so main reads the two together without waiting for the hashing.
void StreamSource::took(const std::uint8_t* bytes, std::size_t length, bool cacheFailed) {
    digest_.update(bytes, length);
    ns::Data soFar = digest_.digest();
    {
        std::lock_guard lock(mutex_);
        if (cacheFailed && !failure_) {
            failure_ = "the stream's cache cannot be written";
        }
        received_ += static_cast<std::int64_t>(length);
        digestSoFar_ = std::move(soFar);
    }
    changed_.notify_all();
    if (onProgress_) {
        onProgress_();
    }
}

void StreamSource::end(std::optional<std::string> failure) {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        if (failure && !failure_) {
            failure_ = std::move(failure);
        }
        // A connection that closed before the announced length arrived is a failure too.
        if (!failure_ && expected_ >= 0 && received_ < expected_) {
            failure_ = "the connection ended early";
        }
        if (!failure_ && expected_ < 0) {
            expected_ = received_;
        }
    }
    changed_.notify_all();
    if (onProgress_) {
        onProgress_();
    }
}

// The disk is read outside the lock: the bytes below `received_` stay as they are, and only this reader
// moves the position.
long StreamSource::read(std::uint8_t* buffer, std::size_t length) {
    int fd = -1;
    std::int64_t at = 0;
    std::size_t take = 0;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return cancelled_ || failure_ || finished_ || position_ < received_; });
        if (cancelled_) {
            return -1;
        }
        if (position_ >= received_) {
            return failure_ ? -1 : 0;
        }
        fd = fd_;
        at = position_;
        take = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(length), received_ - position_));
    }
    beforeFileAccess(FileAccess::StreamRead, storePath_, take);
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) {
            return -1;  // let go while the read was slow: nobody wants what it brings
        }
    }
    ssize_t got = 0;
    do {
        got = ::pread(fd, buffer, take, at);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        return -1;
    }
    std::lock_guard lock(mutex_);
    position_ = at + got;
    return got;
}

bool StreamSource::seekTo(std::int64_t offset) {
    std::lock_guard lock(mutex_);
    const std::int64_t limit = expected_ >= 0 ? expected_ : received_;
    if (offset < 0 || offset > limit) {
        return false;
    }
    position_ = offset;
    return true;
}

std::int64_t StreamSource::position() const {
    std::lock_guard lock(mutex_);
    return position_;
}

std::int64_t StreamSource::size() const {
    std::lock_guard lock(mutex_);
    return expected_;
}

std::int64_t StreamSource::bytesReceived() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::int64_t StreamSource::expectedLength() const {
    std::lock_guard lock(mutex_);
    return expected_;
}

bool StreamSource::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

std::optional<std::string> StreamSource::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

std::string StreamSource::sha256() const {
    ns::Data digest;
    {
        std::lock_guard lock(mutex_);
        digest = digestSoFar_;
    }
    return crypto::hexString(digest);
}

}  // namespace media::detail
