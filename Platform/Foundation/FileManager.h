#pragma once
// Files and folders (any thread). Every write goes to a temporary name in the target's folder, is flushed to
// disk and then renamed over the target: a crash or a failed write never leaves half a file, and the old file
// survives a failed write.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Value.h"

namespace ns {

// Error codes in NSCocoaErrorDomain.
enum : long {
    NSFileNoSuchFileError = 4,
    NSFileReadUnknownError = 256,
    NSFileReadNoPermissionError = 257,
    NSFileReadCorruptFileError = 259,
    NSFileWriteUnknownError = 512,
    NSFileWriteNoPermissionError = 513,
    NSFileWriteFileExistsError = 516,
    NSFileWriteOutOfSpaceError = 640,
};

// Attribute keys and file types.
inline constexpr const char* NSFileSize = "NSFileSize";                          // integer, bytes (lstat)
inline constexpr const char* NSFileModificationDate = "NSFileModificationDate";  // date
inline constexpr const char* NSFileType = "NSFileType";  // text, one of the types below
inline constexpr const char* NSFilePosixPermissions = "NSFilePosixPermissions";  // integer
inline constexpr const char* NSFileTypeRegular = "NSFileTypeRegular";
inline constexpr const char* NSFileTypeDirectory = "NSFileTypeDirectory";
inline constexpr const char* NSFileTypeSymbolicLink = "NSFileTypeSymbolicLink";
inline constexpr const char* NSFileTypeUnknown = "NSFileTypeUnknown";

// Paths are NSCocoaErrorDomain errors with the failing path under this key.
inline constexpr const char* NSFilePathErrorKey = "NSFilePath";

class FileManager {
public:
    static FileManager& defaultManager();

    // Follows a final symbolic link, as the phone does.
    bool fileExistsAtPath(const std::string& path) const;
    bool fileExistsAtPath(const std::string& path, bool* isDirectory) const;

    // Without intermediates the parent must exist (else 4) and the path must not (else 516). With them, an
    // existing folder is success and an existing file is 516.
    bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                               Error* error = nullptr) const;
    // Removes a file, a link or a whole tree. A missing path is error 4 (callers often ignore it).
    bool removeItemAtPath(const std::string& path, Error* error = nullptr) const;
    // Copies a file, link or tree; 516 when `to` exists, 4 when `from` is missing. Files keep mode and date.
    bool copyItemAtPath(const std::string& from, const std::string& to, Error* error = nullptr) const;
    // Renames (copies and removes across file systems); 516 when `to` exists, 4 when `from` is missing.
    bool moveItemAtPath(const std::string& from, const std::string& to, Error* error = nullptr) const;

    // Writes the contents (replacing any file there), atomically.
    bool createFileAtPath(const std::string& path, const Data& contents) const;
    std::optional<Data> contentsAtPath(const std::string& path) const;

    // Entry names of a folder in name (byte) order, "." and ".." left out.
    std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& path,
                                                                      Error* error = nullptr) const;
    // Every entry below the folder as a path relative to it, depth first, each folder's entries in name order
    // ("a", "a/x", "b"); symbolic links to folders are listed, not entered.
    std::optional<std::vector<std::string>> subpathsOfDirectoryAtPath(const std::string& path,
                                                                      Error* error = nullptr) const;

    // NSFileSize, NSFileModificationDate, NSFileType, NSFilePosixPermissions of the entry itself (lstat: a
    // link reports its own size and type).
    std::optional<Dictionary> attributesOfItemAtPath(const std::string& path, Error* error = nullptr) const;
    // Honours NSFileModificationDate and NSFilePosixPermissions; other keys are ignored.
    bool setAttributes(const Dictionary& attributes, const std::string& path, Error* error = nullptr) const;

    // An extended attribute in the "user." namespace under the caller's name (the do-not-back-up mark). NO
    // where the file system refuses it, and then nothing else happens.
    bool setExtendedAttribute(const std::string& path, const std::string& name, const Data& value) const;
    std::optional<Data> extendedAttribute(const std::string& path, const std::string& name) const;
};

// NSData writeToFile:atomically: and friends; always atomic. A new file gets `permissions` (default 0644); a
// replaced file keeps its mode unless `permissions` is given.
bool writeToFile(const Data& data, const std::string& path, Error* error = nullptr,
                 std::optional<unsigned> permissions = std::nullopt);
bool writeToFile(std::string_view text, const std::string& path, Error* error = nullptr,
                 std::optional<unsigned> permissions = std::nullopt);
std::optional<Data> dataWithContentsOfFile(const std::string& path, Error* error = nullptr);
// The file's text; none when it is missing or does not decode in the encoding.
std::optional<std::string> stringWithContentsOfFile(const std::string& path,
                                                    StringEncoding encoding = NSUTF8StringEncoding);

// Flushes the folder's entries to the disk, best effort: what follows a rename in it, so the new name
// survives a power cut as the contents do.
void syncFolder(const std::string& folder);

// Whether `name` is one a write goes under before its rename: what a process that died in the middle of a
// write leaves beside the file.
bool isAtomicWriteTemporaryName(std::string_view name);
// Removes every regular file under `folder`, in its subfolders too (links are not followed), whose name
// `matches` says YES for; the number removed. What cannot be read or removed is passed over.
std::size_t removeFilesUnder(const std::string& folder, const std::function<bool(std::string_view)>& matches);

namespace testing {
// The next `count` atomic writes fail after their temporary file is written, as a full disk would make them;
// the temporary file is removed and the target is left as it was. With a path, only writes to that file
// count, so work of other threads writing meanwhile (a cache) neither takes the failure nor fails.
void failNextFileWrites(int count, const std::string& path = {});
}  // namespace testing

}  // namespace ns
