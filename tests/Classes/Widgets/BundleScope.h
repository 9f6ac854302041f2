#pragma once
// The built app bundle as the main bundle for one test (string tables and pictures), the previous one back
// after it.

#include <string>

#include "Foundation/Bundle.h"

namespace widgets_testing {

class BundleScope {
public:
    BundleScope() : previous_(ns::Bundle::main().bundlePath()) {
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
    }
    ~BundleScope() { ns::Bundle::setMainBundlePath(previous_); }
    BundleScope(const BundleScope&) = delete;
    BundleScope& operator=(const BundleScope&) = delete;

private:
    std::string previous_;
};

}  // namespace widgets_testing
