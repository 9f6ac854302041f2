#pragma once
// The bytes of a played address as they arrive: fetched over HTTP on the network thread into an unlinked
// cache file (so a long track is never held in memory, and what arrived can be read again after a seek), or
// read from a local file in parts on a queue. Readers on the decoding queue block until the bytes they ask
// for are there. Any thread. Internal to Media.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Crypto/Digest.h"
#include "Media/AudioDecoder.h"

namespace net::detail {
class TransferHandle;
}

namespace media::detail {

class StreamSource : public ByteSource, public std::enable_shared_from_this<StreamSource> {
public:
    // `onProgress` runs on the fetching thread after bytes arrived or the fetch ended; keep it short.
    static std::shared_ptr<StreamSource> make(std::string url, std::function<void()> onProgress);
    ~StreamSource() override;

    // Starts fetching (once).
    void start();
    // Ends the fetch; blocked and later reads fail. Any thread, idempotent.
    void cancel();

    long read(std::uint8_t* buffer, std::size_t length) override;
    bool seekTo(std::int64_t offset) override;
    std::int64_t position() const override;
    std::int64_t size() const override;

    std::int64_t bytesReceived() const;
    std::int64_t expectedLength() const;  // -1 until known
    bool finished() const;
    // Why the fetch failed (a status, a dropped connection, a stall), if it did.
    std::optional<std::string> failure() const;
    // Lower-case hexadecimal SHA-256 of the bytes fetched so far.
    std::string sha256() const;

    // From the network thread.
    void received(const std::uint8_t* bytes, std::size_t length);
    void respond(long status, std::int64_t expectedLength);
    void end(std::optional<std::string> failure);

private:
    StreamSource(std::string url, std::function<void()> onProgress);
    void startFile(const std::string& path);
    void loadFile();
    // Bytes that came and are on disk now (the fetch's, written to the cache; the file's, read in place), on
    // the thread that took them.
    void took(const std::uint8_t* bytes, std::size_t length, bool cacheFailed = false);

    std::string url_;
    std::function<void()> onProgress_;
    double stallSeconds_;
    long long maximumBytes_;  // the download cap: a whole track may come
    // Where the bytes are read from: the file, or the cache (its name as made, for the file hook). Set with
    // `fd_` before anything reads or writes there.
    std::string storePath_;
    // The thread that takes the bytes (the fetch's, or the file's loading) hashes them here, outside any
    // lock, and publishes the digest so far with the count.
    crypto::SHA256Accumulator digest_;

    // What main reads and the threads share, under `mutex_`. It is held only for a few loads and stores:
    // never across a read or write of the disk or the hashing, so main's looks and a let-go never wait for a
    // slow disk. A reader waits on `changed_` for bytes to come.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int fd_ = -1;
    std::int64_t received_ = 0;
    std::int64_t expected_ = -1;
    std::int64_t position_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    std::optional<std::string> failure_;
    ns::Data digestSoFar_;  // of the first `received_` bytes
    std::shared_ptr<net::detail::TransferHandle> transfer_;
};

}  // namespace media::detail
