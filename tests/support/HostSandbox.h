#pragma once
// What a test of the process host runs the app in: a bundle holding the app's settings.json, a folder for the
// sandbox home and other files, and settings laid over the bundle's pointing the API at a closed port. The
// bundle path, the settings laid over it and the home the host sets are process-wide: they are put back when
// the object goes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/Sandbox.h"
#include "support/TempDir.h"

namespace testing_support {

class HostSandbox {
public:
    // The API address of the settings laid over the bundle's.
    static constexpr const char* kLaidOverBaseURL = "http://127.0.0.1:1/";

    HostSandbox() : savedBundle_(ns::Bundle::main().bundlePath()), savedHome_(ns::homeDirectory()) {
        std::filesystem::create_directories(bundle.path());
        std::filesystem::copy_file(std::string(DQ_SOURCE_DIR) + "/Resources/settings.json",
                                   bundle.file("settings.json"));
        ns::writeToFile(std::string_view(std::string(R"({"api": {"baseURL": ")") + kLaidOverBaseURL + "\"}}"),
                        files.file("over.json"));
    }
    ~HostSandbox() {
        ns::Bundle::setSettingsPath(std::nullopt);
        ns::Bundle::setMainBundlePath(savedBundle_);
        ns::setHomeDirectory(savedHome_);
    }
    HostSandbox(const HostSandbox&) = delete;
    HostSandbox& operator=(const HostSandbox&) = delete;

    TempDir bundle;  // settings.json
    TempDir files;   // over.json, the home and whatever else the test writes

private:
    std::string savedBundle_;
    std::string savedHome_;
};

}  // namespace testing_support
