#pragma once
// Screen tests compare a view-tree dump (ui::dumpViewTree, ui::dumpScreen) with a fixture kept under
// tests/fixtures/dumps/, so a change of frame, text or visibility anywhere on the screen shows. Run a test
// with DQ_UPDATE_DUMPS=1 in the environment to write its fixture afresh, then read the difference before
// committing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline ::testing::AssertionResult matchesDumpFixture(const std::string& dump, const std::string& name) {
    const std::string path = std::string(DQ_FIXTURES_DIR) + "/dumps/" + name + ".txt";
    if (const char* update = std::getenv("DQ_UPDATE_DUMPS"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << dump;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return ::testing::AssertionFailure() << "no fixture " << path << "; the dump is:\n" << dump;
    std::stringstream kept;
    kept << file.rdbuf();
    if (kept.str() == dump) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the dump differs from " << path << "\nkept:\n"
                                         << kept.str() << "\nnow:\n"
                                         << dump;
}

}  // namespace testing_support
