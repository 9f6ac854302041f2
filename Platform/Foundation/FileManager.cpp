/*
 * File operations built on POSIX calls. Every file write goes through atomicWrite: make a
 * temporary file in the target's folder, set its mode, fill it, flush it, rename it over the
 * target, then flush the folder. Failures become NSCocoaErrorDomain errors through fail and
 * failErrno, which map errno to a Cocoa code and record the path. Copy and remove walk trees with
 * lstat, so links are handled as links rather than followed. The test hook shares gFailingWrites
 * and gFailingPath between failNextFileWrites, which arms them, and failsThisWrite, which consumes
 * them during each atomic write.
 */
#include "Foundation/FileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>

#include "Foundation/Path.h"
#include "Foundation/ResetHooks.h"

namespace ns {

namespace {

// Writes still to fail; armed by testing::failNextFileWrites and counted down in failsThisWrite.
std::atomic<int> gFailingWrites{0};
// With a path, only writes to that file fail (other threads' writes, an image cache's, go on).
std::mutex gFailingPathMutex;
std::string gFailingPath;  // guarded by gFailingPathMutex

// The first load skips the lock when nothing is armed. The path check leaves other files' writes
// alone. fetch_sub claims one failure: with count 1 and two writers past the load, the first gets
// 1 and fails while the second gets 0 and goes on, leaving -1, which the first check treats as
// disarmed.
bool failsThisWrite(const std::string& path) {
    if (gFailingWrites.load() <= 0) return false;
    {
        std::lock_guard lock(gFailingPathMutex);
        if (!gFailingPath.empty() && gFailingPath != path) return false;
    }
    return gFailingWrites.fetch_sub(1) > 0;
}
// A write's temporary name: "." + the target's name + this mark + six letters or digits (mkostemp's).
constexpr std::string_view kTemporaryMark = ".tmp-";
// Must equal the number of X's mkostemp fills in, or isAtomicWriteTemporaryName would not
// recognize the names atomicWrite makes.
constexpr std::size_t kTemporaryLetters = 6;

// `writing` chooses between the write and read codes: EACCES gives 513 while writing and 257 while
// reading. ENOENT and EEXIST give the same code in both cases.
long codeForErrno(int err, bool writing) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return NSFileNoSuchFileError;
        case EEXIST:
        case ENOTEMPTY:
            return NSFileWriteFileExistsError;
        case EACCES:
        case EPERM:
        case EROFS:
            return writing ? NSFileWriteNoPermissionError : NSFileReadNoPermissionError;
        case ENOSPC:
        case EDQUOT:
            return NSFileWriteOutOfSpaceError;
        default:
            return writing ? NSFileWriteUnknownError : NSFileReadUnknownError;
    }
}

// Always returns false so callers can write `return fail(...)`. A null `error` skips building the
// dictionary.
bool fail(Error* error, long code, const std::string& path, const std::string& reason) {
    if (error) {
        Dictionary info;
        info.set(NSLocalizedDescriptionKey, reason);
        info.set(NSFilePathErrorKey, path);
        *error = Error(NSCocoaErrorDomain, code, std::move(info));
    }
    return false;
}

// The description is `what`, then the path, then strerror's text for err.
bool failErrno(Error* error, int err, const std::string& path, bool writing, const char* what) {
    return fail(error, codeForErrno(err, writing), path,
                std::string(what) + " \xe2\x80\x9c" + path + "\xe2\x80\x9d: " + std::strerror(err));
}

// Loops until every byte is written, because write may write fewer bytes than asked. EINTR
// retries; any other failure returns false with errno still set, which atomicWrite reads.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A bare name such as "a.txt" has an empty parent, so "." is used, and the temporary file and the
// folder flush use the current folder.
std::string parentOf(const std::string& path) {
    std::string parent = stringByDeletingLastPathComponent(path);
    return parent.empty() ? "." : parent;
}

// The one write path: `fill` writes the contents into the temporary file; the rename happens only when every
// step succeeded, so the target holds either its old or its complete new contents.
bool atomicWrite(const std::string& path, std::optional<unsigned> permissions, Error* error,
                 const std::function<bool(int fd)>& fill) {
    // An empty path fails with code 4 before anything touches the disk.
    if (path.empty()) return fail(error, NSFileNoSuchFileError, path, "empty path");
    std::string folder = parentOf(path);
    std::string name = lastPathComponent(path);
    // The temporary file sits in the target's own folder so the rename stays on one file system;
    // "/d/a.txt" gives "/d/.a.txt.tmp-XXXXXX".
    std::string temp =
        folder + "/." + name + std::string(kTemporaryMark) + std::string(kTemporaryLetters, 'X');
    // mkostemp replaces the X's in `temp` in place and creates the file exclusively; O_CLOEXEC
    // keeps the descriptor out of child processes.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return failErrno(error, errno, path, true, "cannot write");

    // Explicit permissions win. Otherwise an existing regular file keeps its mode bits; stat
    // follows a link to its target. Otherwise the mode is 0644.
    unsigned mode = 0644;
    struct stat old {};
    if (permissions)
        mode = *permissions;
    else if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;

    // Closes the descriptor and deletes the temporary file before reporting, so a failed write
    // leaves the target untouched. Callers pass errno in before close can change it.
    auto abandon = [&](int err, const char* what) {
        ::close(fd);
        ::unlink(temp.c_str());
        return failErrno(error, err, path, true, what);
    };
    if (::fchmod(fd, mode) != 0) return abandon(errno, "cannot set the mode of");
    // EIO is reported when fill fails but errno is 0.
    if (!fill(fd)) return abandon(errno ? errno : EIO, "cannot write");
    // The contents are flushed before the rename so the name never points at data that is not yet
    // on disk.
    if (::fsync(fd) != 0) return abandon(errno, "cannot flush");
    // The test failure comes after the contents are written and flushed. It is reported as ENOSPC,
    // which maps to code 640.
    if (failsThisWrite(path)) return abandon(ENOSPC, "cannot write");
    // close can report a failure of a deferred write, so its result is checked. abandon is not
    // used here because the descriptor is already closed.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return failErrno(error, err, path, true, "cannot write");
    }
    // rename swaps the target in one step; when it fails, only the temporary file is removed.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return failErrno(error, err, path, true, "cannot replace");
    }
    // Makes the new name survive a power cut; the result is ignored.
    syncFolder(folder);
    return true;
}

// Copies through atomicWrite using the source's mode. The source is opened first and closed
// afterwards whether or not the write succeeded.
bool copyFile(const std::string& from, const std::string& to, const struct stat& info, Error* error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failErrno(error, errno, from, false, "cannot read");
    // Reads 64 KiB chunks until read returns 0. A read or write failure returns false with errno
    // set for atomicWrite.
    bool ok = atomicWrite(to, info.st_mode & 07777, error, [&](int out) {
        char buffer[64 * 1024];
        while (true) {
            ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (n == 0) return true;
            if (!writeAll(out, reinterpret_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(n)))
                return false;
        }
    });
    ::close(in);
    // Access and modification times are copied from the source only after the contents are in
    // place. utimensat's result does not change `ok`.
    if (ok) {
        struct timespec times[2] = {info.st_atim, info.st_mtim};
        ::utimensat(AT_FDCWD, to.c_str(), times, 0);
    }
    return ok;
}

// Names are sorted with std::string's ordering, which compares bytes, so the order is the same on
// every file system.
std::optional<std::vector<std::string>> listFolder(const std::string& path, Error* error) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        failErrno(error, errno, path, false, "cannot list");
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Uses lstat, so a link is recreated with its target text copied verbatim, and a relative target
// stays relative. A folder is made with the source's mode and filled entry by entry, stopping at
// the first failure. Regular files go to copyFile; anything else fails with code 256.
bool copyItem(const std::string& from, const std::string& to, Error* error) {
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) return failErrno(error, errno, from, false, "cannot copy");
    if (S_ISLNK(info.st_mode)) {
        // readlink does not add a terminating NUL, so the buffer is cut to the returned length.
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0) return failErrno(error, errno, from, false, "cannot read link");
        target.resize(static_cast<std::size_t>(n));
        if (::symlink(target.c_str(), to.c_str()) != 0)
            return failErrno(error, errno, to, true, "cannot copy to");
        return true;
    }
    if (S_ISDIR(info.st_mode)) {
        // mkdir fails when `to` already exists; EEXIST maps to code 516.
        if (::mkdir(to.c_str(), info.st_mode & 07777) != 0)
            return failErrno(error, errno, to, true, "cannot copy to");
        auto names = listFolder(from, error);
        if (!names) return false;
        for (const auto& name : *names) {
            if (!copyItem(from + "/" + name, to + "/" + name, error)) return false;
        }
        return true;
    }
    if (S_ISREG(info.st_mode)) return copyFile(from, to, info, error);
    return fail(error, NSFileReadUnknownError, from, "cannot copy a special file");
}

// Depth first: a folder's entries are removed before rmdir, which needs the folder empty. lstat
// means a link is unlinked, never followed. The first failure stops the walk.
bool removeTree(const std::string& path, Error* error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return failErrno(error, errno, path, true, "cannot remove");
    if (S_ISDIR(info.st_mode)) {
        auto names = listFolder(path, error);
        if (!names) return false;
        for (const auto& name : *names) {
            if (!removeTree(path + "/" + name, error)) return false;
        }
        if (::rmdir(path.c_str()) != 0) return failErrno(error, errno, path, true, "cannot remove");
        return true;
    }
    if (::unlink(path.c_str()) != 0) return failErrno(error, errno, path, true, "cannot remove");
    return true;
}

// Uses lstat, so a dangling link counts as present; fileExistsAtPath uses stat and does not count
// it.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string xattrName(const std::string& name) {
    return "user." + name;
}

}  // namespace

// Opens the folder itself so fsync can flush its entries; a folder that cannot be opened is
// silently skipped.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort
    ::close(fd);
}

// A function-local static, created once on first use; C++ makes that creation thread-safe.
FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

bool FileManager::fileExistsAtPath(const std::string& path) const {
    return fileExistsAtPath(path, nullptr);
}

bool FileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
    struct stat info {};
    // An empty path is false without a system call. stat follows links, and *isDirectory is false
    // whenever nothing is found.
    bool found = !path.empty() && ::stat(path.c_str(), &info) == 0;
    if (isDirectory) *isDirectory = found && S_ISDIR(info.st_mode);
    return found;
}

bool FileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                                        Error* error) const {
    if (path.empty()) return fail(error, NSFileNoSuchFileError, path, "empty path");
    if (!withIntermediateDirectories) {
        // ENOENT for a missing parent maps to 4, and EEXIST to 516.
        if (::mkdir(path.c_str(), 0755) != 0)
            return failErrno(error, errno, path, true, "cannot create folder");
        return true;
    }
    // Walk down from the root, making what is missing.
    std::string current;
    // Each step appends one more component and stats the result: an existing folder is passed
    // over, and an existing non-folder stops with 516, naming that prefix.
    for (const auto& part : pathComponents(path)) {
        current = current.empty() ? part : stringByAppendingPathComponent(current, part);
        struct stat info {};
        if (::stat(current.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                return fail(error, NSFileWriteFileExistsError, current, "a file is in the way of a folder");
            }
            continue;
        }
        // EEXIST is tolerated in case another process made the folder between the stat and the
        // mkdir.
        if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST) {
            return failErrno(error, errno, path, true, "cannot create folder");
        }
    }
    return true;
}

bool FileManager::removeItemAtPath(const std::string& path, Error* error) const {
    // An empty path is rejected with code 4 before removeTree runs.
    if (path.empty()) return fail(error, NSFileNoSuchFileError, path, "empty path");
    return removeTree(path, error);
}

bool FileManager::copyItemAtPath(const std::string& from, const std::string& to, Error* error) const {
    // Both checks use lstat, so a dangling link at `to` also counts as an existing item.
    if (!exists(from)) return fail(error, NSFileNoSuchFileError, from, "no such file to copy");
    if (exists(to))
        return fail(error, NSFileWriteFileExistsError, to, "an item with that name already exists");
    return copyItem(from, to, error);
}

bool FileManager::moveItemAtPath(const std::string& from, const std::string& to, Error* error) const {
    if (!exists(from)) return fail(error, NSFileNoSuchFileError, from, "no such file to move");
    if (exists(to))
        return fail(error, NSFileWriteFileExistsError, to, "an item with that name already exists");
    // EXDEV means the two paths are on different file systems, so the item is copied and then
    // removed.
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV) return failErrno(error, errno, to, true, "cannot move to");
    if (!copyItem(from, to, error)) {
        // The partial copy is removed so `to` is left as it was, and the copy's error stays in
        // `error`.
        Error ignored;
        removeTree(to, &ignored);
        return false;
    }
    // When removing the source fails, false is returned even though the full copy is already at
    // `to`.
    return removeTree(from, error);
}

// Reports failure only through the result; the error detail is dropped.
bool FileManager::createFileAtPath(const std::string& path, const Data& contents) const {
    return writeToFile(contents, path);
}

std::optional<Data> FileManager::contentsAtPath(const std::string& path) const {
    return dataWithContentsOfFile(path);
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectoryAtPath(const std::string& path,
                                                                               Error* error) const {
    return listFolder(path, error);
}

std::optional<std::vector<std::string>> FileManager::subpathsOfDirectoryAtPath(const std::string& path,
                                                                               Error* error) const {
    // Only a failure to list the top folder is reported. Subfolders that cannot be listed are
    // skipped, and their names stay in the list.
    auto top = listFolder(path, error);
    if (!top) return std::nullopt;
    std::vector<std::string> out;
    std::function<void(const std::string&, const std::vector<std::string>&)> walk =
        [&](const std::string& prefix, const std::vector<std::string>& names) {
            for (const auto& name : names) {
                std::string relative = prefix.empty() ? name : prefix + "/" + name;
                // Each name is pushed before its own entries, which gives the order "a", "a/x",
                // "b".
                out.push_back(relative);
                struct stat info {};
                std::string full = path + "/" + relative;
                // lstat makes a link to a folder a plain entry that is not entered.
                if (::lstat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                    Error ignored;
                    if (auto inner = listFolder(full, &ignored)) walk(relative, *inner);
                }
            }
        };
    walk("", *top);
    return out;
}

std::optional<Dictionary> FileManager::attributesOfItemAtPath(const std::string& path, Error* error) const {
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) {
        // An empty path is reported as ENOENT, which maps to code 4.
        failErrno(error, path.empty() ? ENOENT : errno, path, false, "cannot read attributes of");
        return std::nullopt;
    }
    const char* type = S_ISREG(info.st_mode)   ? NSFileTypeRegular
                       : S_ISDIR(info.st_mode) ? NSFileTypeDirectory
                       : S_ISLNK(info.st_mode) ? NSFileTypeSymbolicLink
                                               : NSFileTypeUnknown;
    Dictionary attributes;
    attributes.set(NSFileSize, static_cast<std::int64_t>(info.st_size));
    // Seconds plus nanoseconds, so precision below one second is kept.
    attributes.set(NSFileModificationDate,
                   Date(static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9));
    attributes.set(NSFileType, type);
    attributes.set(NSFilePosixPermissions, static_cast<std::int64_t>(info.st_mode & 07777));
    return attributes;
}

bool FileManager::setAttributes(const Dictionary& attributes, const std::string& path, Error* error) const {
    // The date is set before the mode, so a failure on the date leaves the mode unchanged.
    if (auto date = attributes[NSFileModificationDate].date()) {
        double seconds = date->timeIntervalSince1970();
        // floor keeps tv_nsec in [0, 1e9): 100.25 gives 100 s and 250000000 ns, and -1.5 gives -2
        // s and 500000000 ns.
        double whole = std::floor(seconds);
        struct timespec times[2];
        times[0].tv_sec = 0;
        // UTIME_OMIT leaves the access time as it is.
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = static_cast<time_t>(whole);
        times[1].tv_nsec = static_cast<long>((seconds - whole) * 1e9);
        // Flag 0 follows a link, so a link's target gets the date.
        if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
            return failErrno(error, errno, path, true, "cannot set the date of");
    }
    if (auto mode = attributes[NSFilePosixPermissions].integer()) {
        // Masked so only permission, setuid, setgid and sticky bits are passed on.
        if (::chmod(path.c_str(), static_cast<mode_t>(*mode & 07777)) != 0)
            return failErrno(error, errno, path, true, "cannot set the mode of");
    }
    return true;
}

bool FileManager::setExtendedAttribute(const std::string& path, const std::string& name,
                                       const Data& value) const {
    // The name gets the "user." prefix; any refusal gives false and no error detail.
    return ::setxattr(path.c_str(), xattrName(name).c_str(), value.data(), value.size(), 0) == 0;
}

std::optional<Data> FileManager::extendedAttribute(const std::string& path, const std::string& name) const {
    std::string key = xattrName(name);
    // The first call asks for the size only. The value can change before the second call: if it
    // grew, the second getxattr fails (ERANGE) and the result is none; if it shrank, resize trims
    // it.
    ssize_t size = ::getxattr(path.c_str(), key.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    Data value(static_cast<std::size_t>(size));
    size = ::getxattr(path.c_str(), key.c_str(), value.data(), value.size());
    if (size < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(size));
    return value;
}

bool writeToFile(const Data& data, const std::string& path, Error* error,
                 std::optional<unsigned> permissions) {
    return atomicWrite(path, permissions, error,
                       [&](int fd) { return writeAll(fd, data.data(), data.size()); });
}

bool writeToFile(std::string_view text, const std::string& path, Error* error,
                 std::optional<unsigned> permissions) {
    return atomicWrite(path, permissions, error, [&](int fd) {
        return writeAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    });
}

// Reads until end of file instead of trusting st_size, which only sizes the reserve. A folder
// opens without error, so fstat is used to reject it with code 256.
std::optional<Data> dataWithContentsOfFile(const std::string& path, Error* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failErrno(error, errno, path, false, "cannot read");
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        fail(error, NSFileReadUnknownError, path, "not a file");
        return std::nullopt;
    }
    Data data;
    if (info.st_size > 0) data.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[64 * 1024];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            failErrno(error, err, path, false, "cannot read");
            return std::nullopt;
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    return data;
}

// A missing file and text that does not decode both give none.
std::optional<std::string> stringWithContentsOfFile(const std::string& path, StringEncoding encoding) {
    auto data = dataWithContentsOfFile(path);
    if (!data) return std::nullopt;
    return stringWithData(*data, encoding);
}

bool isAtomicWriteTemporaryName(std::string_view name) {
    // Needs at least one character of target name: ".tmp-" plus six letters after the dot alone
    // has length 12 and is refused. ".a.txt.tmp-Q3x9Zk" passes because it starts with '.', has the
    // mark just before its last six characters, and those six are letters or digits.
    if (name.size() <= 1 + kTemporaryMark.size() + kTemporaryLetters || name.front() != '.') return false;
    const std::string_view letters = name.substr(name.size() - kTemporaryLetters);
    return name.substr(name.size() - kTemporaryLetters - kTemporaryMark.size(), kTemporaryMark.size()) ==
               kTemporaryMark &&
           std::all_of(letters.begin(), letters.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::size_t removeFilesUnder(const std::string& folder,
                             const std::function<bool(std::string_view)>& matches) {
    std::size_t removed = 0;
    // Uses the error_code overloads, so nothing throws. An iteration error ends the walk, and the
    // count removed so far is returned.
    std::error_code error;
    // Links are neither followed nor removed: the walk stays inside the folder.
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::error_code statError;
        // is_regular_file follows links, so the is_symlink check is what keeps links to files out.
        if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
        // `matches` sees only the file name, not the path.
        if (!matches(it->path().filename().native())) continue;
        if (std::filesystem::remove(it->path(), statError)) ++removed;
    }
    return removed;
}

namespace testing {
// A count of 0 disarms the hook, and the reset hook does exactly that. The path is stored under
// the lock before the count is published, so a writer that sees the new count also sees the new
// path.
void failNextFileWrites(int count, const std::string& path) {
    // A failure no write took does not reach the next test.
    static std::once_flag resetAdded;
    std::call_once(resetAdded,
                   [] { addResetHook("ns::testing::failNextFileWrites", [] { failNextFileWrites(0); }); });
    {
        std::lock_guard lock(gFailingPathMutex);
        gFailingPath = path;
    }
    gFailingWrites.store(count);
}
}  // namespace testing

}  // namespace ns
