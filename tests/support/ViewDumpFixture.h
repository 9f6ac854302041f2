#pragma once
// Screen tests compare a view-tree dump (ui::dumpViewTree, ui::dumpScreen) with a fixture kept under
// tests/fixtures/dumps/, so a change of frame, text or visibility anywhere on the screen shows. Run a test
// with DQ_UPDATE_DUMPS=1 in the environment to write its fixture afresh, then read the difference before
// committing. stableDump() gives the dump of a screen that runs against the demo server without what changes
// from run to run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "UIKit/ViewDump.h"

namespace testing_support {

struct DumpOptions {
    // Views whose texts and values change from run to run (a playing time, a level): they and what they hold
    // are dumped by kind, frame and visibility only.
    std::vector<const ui::View*> varying;
};

namespace detail {

inline void dumpStableInto(const ui::View& view, int depth, bool varying, const DumpOptions& options,
                           std::string& out) {
    varying =
        varying || std::find(options.varying.begin(), options.varying.end(), &view) != options.varying.end();
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    std::string line = ui::dumpLine(view);
    if (varying) {
        // "ClassName (x, y, w, h)", then only whether it is hidden.
        line.erase(line.find(')') + 1);
        if (view.isHidden()) line += " hidden";
    }
    out += line;
    out += '\n';
    for (const auto& sub : view.subviews()) dumpStableInto(*sub, depth + 1, varying, options, out);
}

}  // namespace detail

// The tree under `view` as ui::dumpViewTree gives it, but the same on every run: the demo server's loopback
// address, whose port is picked afresh each run, is written "demo-server", and the views named varying are
// dumped without their texts and values.
inline std::string stableDump(const ui::View& view, const DumpOptions& options = {}) {
    std::string out;
    detail::dumpStableInto(view, 0, false, options, out);
    for (const std::string host : {"http://127.0.0.1:", "http://localhost:"}) {
        for (std::size_t at = out.find(host); at != std::string::npos; at = out.find(host, at)) {
            std::size_t end = at + host.size();
            while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
            out.replace(at, end - at, "demo-server");
        }
    }
    return out;
}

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
