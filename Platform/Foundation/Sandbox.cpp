/*
 * Keeps the process's home folder in one lock-guarded record, filled lazily from the environment
 * on first use or replaced by setHomeDirectory, and counts each change in a generation number.
 * Every directory getter builds its path from homeDirectory(), so any of them may trigger the
 * default choice and the folder creation.
 */
#include "Foundation/Sandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "Foundation/Log.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/Path.h"

namespace ns {

namespace {

struct Sandbox {
    std::mutex lock;
    std::string home;  // empty until first use or set
    // Bumped on every change of home, including the first lazy fill, so a cache that compares it
    // also sees the default being chosen.
    unsigned long generation = 0;
};

Sandbox& sandbox() {
    static ns::NoDestructor<Sandbox>
        s;  // lives for the process: other statics may ask for paths while exiting
    return *s;
}

// Relative paths are joined to the working directory, or to "/" when that cannot be read, and then
// standardized.
std::string absolutePath(const std::string& path) {
    if (isAbsolutePath(path)) return stringByStandardizingPath(path);
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    return stringByStandardizingPath(stringByAppendingPathComponent(ec ? "/" : cwd.string(), path));
}

std::string defaultHome() {
    // An empty DQ_HOME counts as unset; when HOME is also unset or empty, the base becomes "/tmp".
    if (const char* env = std::getenv("DQ_HOME"); env && *env) return absolutePath(env);
    const char* userHome = std::getenv("HOME");
    std::string base = userHome && *userHome ? userHome : "/tmp";
    return absolutePath(base + "/.local/share/mavelotte");
}

// Failures are logged and skipped, so a home whose folders cannot be made is still used.
void createFolders(const std::string& home) {
    for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
        std::error_code ec;
        std::filesystem::create_directories(home + "/" + sub, ec);
        if (ec) log("sandbox: cannot create " + home + "/" + sub + ": " + ec.message());
    }
}

}  // namespace

void setHomeDirectory(const std::string& path) {
    std::string home = absolutePath(path);
    createFolders(home);
    auto& s = sandbox();
    std::lock_guard guard(s.lock);
    s.home = home;
    ++s.generation;
}

std::string homeDirectory() {
    auto& s = sandbox();
    std::lock_guard guard(s.lock);
    // Folders are created while the lock is held, so a second caller waits until they exist.
    if (s.home.empty()) {
        s.home = defaultHome();
        createFolders(s.home);
        ++s.generation;
    }
    return s.home;
}

unsigned long sandboxGeneration() {
    // Called first so that the first read already includes the lazy default's bump.
    homeDirectory();
    auto& s = sandbox();
    std::lock_guard guard(s.lock);
    return s.generation;
}

std::string documentsDirectory() {
    return homeDirectory() + "/Documents";
}
std::string libraryDirectory() {
    return homeDirectory() + "/Library";
}
std::string cachesDirectory() {
    return homeDirectory() + "/Library/Caches";
}
std::string preferencesDirectory() {
    return homeDirectory() + "/Library/Preferences";
}
std::string temporaryDirectory() {
    return homeDirectory() + "/tmp/";
}

std::string stringByExpandingTildeInPath(std::string_view path) {
    if (path == "~") return homeDirectory();
    // Only "~" alone or followed by "/" expands; "~name/..." is returned unchanged.
    if (path.substr(0, 2) == "~/") return stringByAppendingPathComponent(homeDirectory(), path.substr(2));
    return std::string(path);
}

}  // namespace ns
