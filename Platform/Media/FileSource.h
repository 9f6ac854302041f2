#pragma once
// A local sound file's bytes, read as the decoder asks for them. Made anywhere (it touches no disk); opened
// and read on the thread that decodes. cancel() makes every later read fail, so a decoder deep in work of
// many reads (a seek that reads forward on a slow disk, the opening of a file with a large tag) stops at its
// next read instead of finishing what nobody waits for. Any thread. Internal to Media.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Media/AudioDecoder.h"

namespace media::detail {

class FileSource : public ByteSource {
public:
    explicit FileSource(std::string path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Opens the file; false, with the reason, for one that is missing, not a regular file, or cancelled.
    bool open(std::string* error);
    // Later reads fail. Idempotent.
    void cancel();

    long read(std::uint8_t* buffer, std::size_t length) override;
    bool seekTo(std::int64_t offset) override;
    std::int64_t position() const override;
    std::int64_t size() const override;

private:
    const std::string path_;
    int fd_ = -1;
    std::int64_t size_ = -1;
    std::atomic<std::int64_t> position_{0};
    std::atomic<bool> cancelled_{false};
};

// What touches a player's sound bytes on disk: the file player's decoding reading its file; a streamed
// file's loading reading it in parts; a stream's decoding reading what arrived (from the file itself, or from
// the cache of an address); a fetch writing what came into that cache.
enum class FileAccess { FileRead, StreamLoad, StreamRead, CacheWrite };

// What every such read or write passes first, on the thread that does it, outside any lock: nothing unless a
// test installed a hook (MediaTesting.h). `path` is the file's (the cache's name as it was made, for the
// cache).
void beforeFileAccess(FileAccess access, const std::string& path, std::size_t length);
using FileAccessHook = std::function<void(FileAccess access, const std::string& path, std::size_t length)>;
void setFileAccessHook(FileAccessHook hook);

}  // namespace media::detail
