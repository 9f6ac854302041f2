/*
 * Paints each art table entry at every file size `filesOf` gives and saves each as a PNG in the
 * folder, then writes the introduction's page names there as a property list. Failures are
 * collected in the result, and writing carries on past them.
 */
#include "ArtWriter.h"

#include <filesystem>
#include <system_error>

#include "ArtPainter.h"
#include "ArtTable.h"
#include "Foundation/PropertyListSerialization.h"

namespace art {

WriteResult writeArt(const std::string& folder) {
    WriteResult result;
    std::error_code error;
    // With an error code this reports failure instead of throwing, and it succeeds when the folder
    // already exists.
    std::filesystem::create_directories(folder, error);
    if (error) {
        result.errors.push_back("cannot make " + folder + ": " + error.message());
        return result;
    }
    for (const auto& entry : artTable()) {
        for (const auto& file : filesOf(entry)) {
            ui::ImagePtr image = paintArt(entry, file.scale, file.height);
            const std::string path = folder + "/" + file.fileName;
            // A null image and a failed write each add one error, and the loop goes on to the next
            // file.
            if (image && image->bitmap().writePNG(path))
                ++result.files;
            else
                result.errors.push_back("cannot write " + path);
        }
    }
    ns::Array pages;
    for (const auto& name : introductionPages()) pages.push_back(ns::Value(name));
    const std::string list = folder + "/" + kIntroductionListName;
    // The page list is written even when some pictures failed.
    if (!ns::writePropertyListToFile(ns::Value(pages), list)) result.errors.push_back("cannot write " + list);
    return result;
}

}  // namespace art
