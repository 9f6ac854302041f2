#include "ArtEntry.h"

namespace art {

namespace {

// The 4-inch screen's height: the introduction's "-568h" pictures fill it.
constexpr double kTallHeight = 568;

std::string withoutPNG(const std::string& name) {
    const std::string extension = ".png";
    if (name.size() > extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        return name.substr(0, name.size() - extension.size());
    return name;
}

}  // namespace

std::vector<ArtFile> filesOf(const ArtEntry& entry) {
    const std::string base = withoutPNG(entry.name);
    if (entry.files == Files::Exact2x) return {{base + ".png", 2, entry.height}};
    std::vector<ArtFile> files = {{base + ".png", 1, entry.height}, {base + "@2x.png", 2, entry.height}};
    if (entry.files == Files::WithTall) {
        // Every 4-inch screen is a retina screen, and the introduction reads the "-568h" file by its path,
        // where no "@2x" is looked for: that file carries retina pixels too.
        files.push_back({base + "-568h.png", 2, kTallHeight});
        files.push_back({base + "-568h@2x.png", 2, kTallHeight});
    }
    return files;
}

}  // namespace art
