#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "Foundation/Thread.h"
#include "Foundation/WorkInFlight.h"

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dq-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Work still writing into the folder would make it again after it is gone.
    if (ns::isMainThread()) ns::testing::settleWorkInFlight();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
