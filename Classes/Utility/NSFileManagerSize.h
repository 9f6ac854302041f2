#pragma once
// NSFileManager(Size): byte counts of files and folder trees, for the cache size shown to the user. Any
// thread.

#include <cstdint>
#include <string>

namespace NSFileManagerSize {

// The entry's own size (lstat: a symbolic link counts itself, not its target); 0 when it cannot be read.
std::uint64_t fileSizeAtPath(const std::string& path);
// The recursive size of a folder: every regular file and link below it, and each sub-folder's own entry size;
// other entry types add nothing. 0 for a folder that cannot be opened.
std::uint64_t directorySizeAtPath(const std::string& path);

}  // namespace NSFileManagerSize
