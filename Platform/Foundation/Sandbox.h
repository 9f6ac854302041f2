#pragma once
// The app's sandbox: a home folder given by the host ($DQ_HOME, default ~/.local/share/mavelotte) holding
// "Documents", "Library/Caches", "Library/Preferences" and "tmp". Any thread.

#include <string>
#include <string_view>

namespace ns {

// Makes `path` the home and creates its folders. For the host (--home) and tests; things that cache a path
// below the home (the user defaults) notice the change through sandboxGeneration().
void setHomeDirectory(const std::string& path);

std::string homeDirectory();         // NSHomeDirectory(), no trailing "/"
std::string documentsDirectory();    // <home>/Documents
std::string libraryDirectory();      // <home>/Library
std::string cachesDirectory();       // <home>/Library/Caches
std::string preferencesDirectory();  // <home>/Library/Preferences
std::string temporaryDirectory();    // NSTemporaryDirectory(): <home>/tmp/ (ends in "/")

// "~" or "~/..." at the start becomes the home; anything else is returned as given.
std::string stringByExpandingTildeInPath(std::string_view path);

// Changes each time the home does.
unsigned long sandboxGeneration();

}  // namespace ns
