/*
 * Sums byte sizes using lstat and a recursive readdir walk. The unique_ptr closes each opened
 * folder on every return path.
 */
#include "Utility/NSFileManagerSize.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace NSFileManagerSize {

namespace {

std::uint64_t entrySize(const std::string& path) {
    struct stat status;
    // lstat does not follow links, so a link's own size is counted, never its target's.
    if (::lstat(path.c_str(), &status) != 0) return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace

std::uint64_t fileSizeAtPath(const std::string& path) {
    return entrySize(path);
}

std::uint64_t directorySizeAtPath(const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    if (!folder) return 0;
    std::string prefix = path;
    // The separator is added only when missing, so both "a" and "a/" join child "b" as "a/b".
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    std::uint64_t total = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        // Skipping "." and ".." keeps the walk from counting the folder itself or its parent and
        // from recursing without end.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const std::string child = prefix + entry->d_name;
        switch (entry->d_type) {
            case DT_DIR:
                total += directorySizeAtPath(child);
                // A sub-folder adds both its contents and its own entry size.
                total += entrySize(child);
                break;
            case DT_REG:
            case DT_LNK:
                total += entrySize(child);
                break;
            default:
                // Devices, sockets, pipes, and entries whose type the listing does not give.
                break;
        }
    }
    return total;
}

}  // namespace NSFileManagerSize
