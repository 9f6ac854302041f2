#pragma once
// Writes the whole placeholder art into a bundle folder.

#include <string>
#include <vector>

namespace art {

inline constexpr const char* kIntroductionListName = "Introduce_Images.plist";

struct WriteResult {
    int files = 0;                    // pictures written
    std::vector<std::string> errors;  // what could not be written
};

// Every picture of the table at its scales, then the introduction's page list.
WriteResult writeArt(const std::string& folder);

}  // namespace art
