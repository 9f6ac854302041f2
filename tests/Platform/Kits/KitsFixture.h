#pragma once
// A clean slate for kit tests: UIKit reset, kits forgotten, a sandbox of the test's own, and the kits'
// settings (schemes and switches) laid over the bundle's.

#include <gtest/gtest.h>

#include <optional>

#include "Foundation/Bundle.h"
#include "Foundation/Sandbox.h"
#include "Foundation/Value.h"
#include "Kits/KitsTesting.h"
#include "support/TempDir.h"

namespace kits::testing {

inline ns::Dictionary kitServicesSettings() {
    return ns::Dictionary{
        {"sinaWeibo", ns::Dictionary{{"appKey", "1234567890"}, {"urlScheme", "wb1234567890"}}},
        {"wechat", ns::Dictionary{{"appId", "wx0123456789abcdef"},
                                  {"urlScheme", "wx0123456789abcdef"},
                                  {"installed", true},
                                  {"apiSupported", true}}},
        {"qq", ns::Dictionary{{"appId", "100200300"},
                              {"urlScheme", "tencent100200300"},
                              {"installed", true},
                              {"ssoSupported", true}}},
        {"tencentWeibo", ns::Dictionary{{"appKey", "801000000"}}},
    };
}

class KitsTest : public ::testing::Test {
protected:
    KitsTest() {
        previousHome_ = ns::homeDirectory();
        ns::setHomeDirectory(home_.path());
        setServices(kitServicesSettings());
        resetKits();
    }
    ~KitsTest() override {
        resetKits();
        ns::Bundle::setSettingsOverride(std::nullopt);
        ns::setHomeDirectory(previousHome_);
    }

    // Replaces the "services" override; a null value removes a bundle setting.
    void setServices(const ns::Dictionary& services) {
        ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{{"services", services}}));
    }
    void setService(const std::string& group, const std::string& key, ns::Value value) {
        ns::Dictionary services = kitServicesSettings();
        ns::Dictionary settings = *services[group].dictionary();
        settings.set(key, std::move(value));
        services.set(group, settings);
        setServices(services);
    }

    const std::string& home() const { return home_.path(); }

private:
    testing_support::TempDir home_;
    std::string previousHome_;
};

}  // namespace kits::testing
