/*
 * Gives each share test a temporary home directory and a settings override built from
 * shareServicesSettings, and resets the kits at both ends. The constructor saves the previous home
 * before switching to the test's own TempDir. The destructor undoes the steps in reverse: it
 * resets the kits, clears the override and restores the home. setServices replaces the whole
 * override on each call, so any other top-level settings key a test had set is dropped.
 */
#pragma once
// A clean slate for share tests: UIKit reset, kits forgotten, a sandbox of the test's own, and the services'
// settings laid over the bundle's.

#include <gtest/gtest.h>

#include <string>

#include "Foundation/Bundle.h"
#include "Foundation/Sandbox.h"
#include "Foundation/Value.h"
#include "Kits/KitsTesting.h"
#include "support/TempDir.h"

// The four flags only set the installed and API or SSO support entries of WeChat and QQ. The
// defaults describe both apps as present and fully supported.
inline ns::Dictionary shareServicesSettings(bool wechatInstalled = true, bool wechatApi = true,
                                            bool qqInstalled = true, bool qqSSO = true) {
    return ns::Dictionary{
        {"sinaWeibo", ns::Dictionary{{"appKey", "1234567890"},
                                     {"redirectURI", "http://127.0.0.1:8765/oauth/callback"},
                                     {"urlScheme", "wb1234567890"}}},
        {"wechat", ns::Dictionary{{"appId", "wx0123456789abcdef"},
                                  {"urlScheme", "wx0123456789abcdef"},
                                  {"installed", wechatInstalled},
                                  {"apiSupported", wechatApi}}},
        {"qq", ns::Dictionary{{"appId", "100200300"},
                              {"urlScheme", "tencent100200300"},
                              {"installed", qqInstalled},
                              {"ssoSupported", qqSSO}}},
        {"tencentWeibo",
         ns::Dictionary{{"appKey", "801000000"}, {"appSecret", "0123456789abcdef0123456789abcdef"}}},
    };
}

class ShareTest : public ::testing::Test {
protected:
    ShareTest() {
        previousHome_ = ns::homeDirectory();
        ns::setHomeDirectory(home_.path());
        setServices(shareServicesSettings());
        kits::testing::resetKits();
    }
    ~ShareTest() override {
        kits::testing::resetKits();
        ns::Bundle::setSettingsOverride(std::nullopt);
        ns::setHomeDirectory(previousHome_);
    }
    void setServices(const ns::Dictionary& services) {
        ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{{"services", services}}));
    }

private:
    testing_support::TempDir home_;
    std::string previousHome_;
};
