/*
 * Checks that Device reads its facts from the "platform" dictionary of the bundle settings
 * override and falls back to defaults when a value is absent or has the wrong type. It also checks
 * that generated identifiers persist per home directory. Each test runs against a fresh temporary
 * home, and the fixture restores the earlier home and clears the override afterwards, so later
 * tests see neither.
 */
#include <gtest/gtest.h>

#include <string>

#include "Foundation/Bundle.h"
#include "Foundation/Sandbox.h"
#include "Foundation/TextHelpers.h"
#include "UIKit/Device.h"
#include "support/TempDir.h"

namespace ui {
namespace {

class DeviceTest : public ::testing::Test {
protected:
    // The home is redirected before any test body runs, so identifiers that Device stores are
    // written to the temporary directory.
    DeviceTest() { ns::setHomeDirectory(home.path()); }
    ~DeviceTest() override {
        // The override is cleared before the home is restored, so no test afterwards sees these
        // settings.
        ns::Bundle::setSettingsOverride(std::nullopt);
        ns::setHomeDirectory(previousHome);
    }
    // Replaces the whole override with {"platform": values}, so each call drops the keys set by
    // the previous call rather than merging with them.
    void platform(ns::Dictionary values) {
        ns::Bundle::setSettingsOverride(
            ns::Value(ns::Dictionary{{"platform", ns::Value(std::move(values))}}));
    }

    // Members are initialised in declaration order before the constructor body runs, so this reads
    // the real home before it is changed.
    std::string previousHome = ns::homeDirectory();
    testing_support::TempDir home;
};

TEST_F(DeviceTest, FactsComeFromTheSettings) {
    platform({{"systemVersion", "6.1.3"},
              {"name", "Test Simulator"},
              {"machine", "iPhone5,2"},
              {"multitasking", false}});
    Device& device = Device::currentDevice();
    EXPECT_EQ(device.systemVersion(), "6.1.3");
    EXPECT_EQ(device.name(), "Test Simulator");
    EXPECT_EQ(device.machine(), "iPhone5,2");
    EXPECT_FALSE(device.isMultitaskingSupported());
    // Compared against the overridden "6.1.3": that is at least 6.0 but below 7.0.
    EXPECT_TRUE(systemVersionAtLeast("6.0"));
    EXPECT_FALSE(systemVersionAtLeast("7.0"));

    // Wrong types read as absent: the defaults apply.
    platform({{"systemVersion", 7}, {"name", ns::Value::null()}, {"multitasking", "yes"}});
    // The integer 7 is not a string, so the default "7.0" is reported. The null name gives
    // "iPhone", and the string "yes" is not a bool, so multitasking falls back to true.
    EXPECT_EQ(device.systemVersion(), "7.0");
    EXPECT_EQ(device.name(), "iPhone");
    EXPECT_TRUE(device.isMultitaskingSupported());
    EXPECT_TRUE(systemVersionAtLeast("7.0"));
    EXPECT_TRUE(systemVersionAtLeast("6.0"));
}

TEST_F(DeviceTest, MissingIdentifiersAreMadeOnceAndKept) {
    platform({{"identifierForVendor", ns::Value::null()}, {"advertisingIdentifier", ns::Value::null()}});
    Device& device = Device::currentDevice();
    std::string vendor = device.identifierForVendor();
    std::string advertising = device.advertisingIdentifier();
    // 36 characters is the hyphenated UUID text form: 32 hex digits plus 4 hyphens.
    EXPECT_EQ(vendor.size(), 36u);
    EXPECT_NE(vendor, advertising);
    EXPECT_EQ(vendor, ns::uppercaseString(vendor));
    EXPECT_EQ(device.identifierForVendor(), vendor);

    // Kept in the sandbox: another home makes another; coming back finds the first.
    testing_support::TempDir otherHome;
    ns::setHomeDirectory(otherHome.path());
    EXPECT_NE(device.identifierForVendor(), vendor);
    ns::setHomeDirectory(home.path());
    EXPECT_EQ(device.identifierForVendor(), vendor);

    // A supplied identifier is returned in upper case instead of the stored one.
    platform({{"identifierForVendor", "0000aaaa-1111-2222-3333-444455556666"}});
    EXPECT_EQ(device.identifierForVendor(), "0000AAAA-1111-2222-3333-444455556666");
}

}  // namespace
}  // namespace ui
