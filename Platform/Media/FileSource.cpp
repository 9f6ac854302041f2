/*
 * Reads a local file's bytes for a decoder through one descriptor, and runs a process-wide hook
 * that tests install before each read. open() must succeed before read or seekTo do anything: read
 * uses pread at the stored position, so seekTo only moves that position and never touches the
 * file. cancel sets an atomic flag that read checks both before and after the hook, so a read held
 * in the hook returns -1 without reading. The hook sits in a mutex-guarded shared pointer that is
 * copied out before it is called.
 */
#include "Media/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "Foundation/NoDestructor.h"

namespace media::detail {

namespace {

// A shared pointer lets a caller copy the hook out under the mutex and call it after the lock is
// released.
struct InstalledHook {
    std::mutex mutex;
    std::shared_ptr<const FileAccessHook> hook;
};

InstalledHook& installedHook() {
    static ns::NoDestructor<InstalledHook> installed;
    return *installed;
}

}  // namespace

void setFileAccessHook(FileAccessHook hook) {
    // An empty function is stored as null, so beforeFileAccess skips it; the copy is built before
    // the lock is taken.
    std::shared_ptr<const FileAccessHook> made =
        hook ? std::make_shared<const FileAccessHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(installedHook().mutex);
    installedHook().hook = std::move(made);
}

void beforeFileAccess(FileAccess access, const std::string& path, std::size_t length) {
    std::shared_ptr<const FileAccessHook> hook;
    {
        std::lock_guard lock(installedHook().mutex);
        // The copy keeps this hook alive for the whole call, even if another thread installs a new
        // hook or clears it meanwhile.
        hook = installedHook().hook;
    }
    // Called outside the lock: a hook may hold the read for as long as its test wants.
    if (hook) {
        (*hook)(access, path, length);
    }
}

FileSource::FileSource(std::string path) : path_(std::move(path)) {}

FileSource::~FileSource() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool FileSource::open(std::string* error) {
    // With a null error the reason is dropped; returning false lets each failure be a single
    // return statement.
    auto fail = [&](const char* why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (cancelled_.load()) {
        return fail("cancelled");
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return fail("the file cannot be opened");
    }
    struct stat info {};
    // A directory or device that opens still fails here, and the descriptor is closed, so fd_
    // stays -1 and every read returns -1.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    fd_ = fd;
    // size_ is -1 until this line runs, so before a successful open every seekTo fails, even to 0.
    size_ = static_cast<std::int64_t>(info.st_size);
    return true;
}

void FileSource::cancel() {
    cancelled_.store(true);
}

long FileSource::read(std::uint8_t* buffer, std::size_t length) {
    if (fd_ < 0 || cancelled_.load()) {
        return -1;
    }
    beforeFileAccess(FileAccess::FileRead, path_, length);
    if (cancelled_.load()) {
        return -1;  // let go while the read was slow: nobody wants what it brings
    }
    // pread reads at an explicit offset, so position_ alone says where reading stands. Example:
    // after seekTo(100), a 50-byte read that gets 50 leaves the position at 150; at end of file
    // got is 0 and the position stays.
    const std::int64_t at = position_.load();
    ssize_t got = 0;
    do {
        got = ::pread(fd_, buffer, length, at);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return -1;
    }
    position_.store(at + got);
    return static_cast<long>(got);
}

bool FileSource::seekTo(std::int64_t offset) {
    // An offset equal to the size is allowed; a read there gets 0 bytes.
    if (offset < 0 || offset > size_) {
        return false;
    }
    position_.store(offset);
    return true;
}

std::int64_t FileSource::position() const {
    return position_.load();
}

std::int64_t FileSource::size() const {
    return size_;
}

}  // namespace media::detail
