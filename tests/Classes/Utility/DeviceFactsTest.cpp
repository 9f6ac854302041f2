/*
 * Tests helpers that turn model text and system version into codes and yes/no answers, plus screen
 * and network checks. Fixture tests describe a phone through a settings override that
 * ui::Device::currentDevice() answers from. TearDown clears the override and the injected
 * reachability status. Version and model are kept from the first question, so each phone gets its
 * own parameterised test instance. The pure text-to-code functions are checked with plain tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "Foundation/Bundle.h"
#include "Net/Reachability.h"
#include "UIKit/Device.h"
#include "Utility/UIDeviceHelpers.h"

namespace {

using namespace UIDeviceHelpers;

// Each test describes its phone through the settings and starts as a fresh process would, with nothing kept:
// the test support's resets forget what the one before kept.
class DeviceFacts : public ::testing::Test {
protected:
    void TearDown() override {
        ns::Bundle::setSettingsOverride(std::nullopt);
        net::testing::clearReachabilityStatus();
    }
    // Puts version, model and screen under "platform". Width is fixed at 320, and the defaults
    // give a 568-high screen at scale 2.
    static void usePhone(const std::string& systemVersion, const std::string& machine, double height = 568,
                         double scale = 2) {
        ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{
            {"platform",
             ns::Dictionary{
                 {"systemVersion", systemVersion},
                 {"machine", machine},
                 {"screen", ns::Dictionary{{"width", 320}, {"height", height}, {"scale", scale}}}}}}));
    }
    static const ui::Device& device() { return ui::Device::currentDevice(); }
};

// Blanks around the parts are ignored: " iPad2 , 6 " gives the same 3004 as "iPad2,5". A known
// prefix with unlisted numbers gives a value for the prefix alone, as "iPhone7,2" gives 2 and
// "iPad5,1" gives 3. "x86_64" gives 4, while "i386", unknown and empty texts give 0.
TEST(DeviceModel, CodesOfModelTexts) {
    struct Case {
        const char* model;
        int code;
    };
    const Case cases[] = {
        {"iPhone3,1", 2002},
        {"iPhone5,2", 2004},
        {"iPhone1,1", 2000},
        {"iPhone6,1", 2005},
        {"iPhone7,2", 2},
        {"iPod5,1", 1004},
        {"iPod1,1", 1000},
        {"iPod7,1", 1},
        {"iPad1,9", 3000},
        {"iPad2,4", 3001},
        {"iPad2,5", 3004},
        {"iPad2,0", 3},
        {"iPad3,3", 3002},
        {"iPad3,4", 3003},
        {"iPad4,1", 3005},
        {"iPad4,4", 3006},
        {"iPad5,1", 3},
        {"iPad", 3},
        {"iPad3", 3},
        {"x86_64", 4},
        {"i386", 0},
        {"Unknown", 0},
        {"", 0},
        {",1", 0},
        {" iPad2 , 6 ", 3004},
        {"iPhone", 2},
        {"AppleTV2,1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(deviceModelOfModelString(c.model), c.code) << c.model;
}

// The text is read as a number and truncated to int: "7.0.4" gives 7, text with no number gives 0,
// and values outside int saturate at its limits.
TEST(DeviceModel, MajorVersionIsTheNumericValue) {
    struct Case {
        const char* version;
        int major;
    };
    const Case cases[] = {{"7.0", 7},
                          {"7.0.4", 7},
                          {"6.1", 6},
                          {"10.0", 10},
                          {"5.1.1", 5},
                          {"", 0},
                          {"beta", 0},
                          {"99999999999.0", 2147483647},
                          {"-1e400", -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(majorVersionOfSystemVersion(c.version), c.major) << c.version;
}

// Lookup is exact and case-sensitive, so "iphone6,1" is not found and comes back unchanged.
TEST(DeviceModel, MarketingNames) {
    EXPECT_EQ(getReturnPlat("iPhone3,3"), "iPhone 4 (CDMA)");
    EXPECT_EQ(getReturnPlat("iPhone6,2"), "iPhone 5S (Global)");
    EXPECT_EQ(getReturnPlat("iPad2,4"), "iPad 2");
    EXPECT_EQ(getReturnPlat("i386"), "Simulator");
    EXPECT_EQ(getReturnPlat("x86_64"), "Simulator");
    // A newer phone than the table knows keeps its model text.
    EXPECT_EQ(getReturnPlat("iPhone7,2"), "iPhone7,2");
    EXPECT_EQ(getReturnPlat("iphone6,1"), "iphone6,1");
}

// One phone per test: what the process kept from the phone before would answer otherwise.
struct PhoneCase {
    const char* version;
    const char* machine;
    // Blur needs system 7 or later and a model outside the "iPhone3,x" generation, as the cases
    // below show.
    bool iOS5OrEarlier, iOS6OrEarlier, iOS7OrLater, blur;
};

class DeviceFactsOfAPhone : public DeviceFacts, public ::testing::WithParamInterface<PhoneCase> {};

TEST_P(DeviceFactsOfAPhone, VersionTestsAndBlurFollowTheInjectedPhone) {
    const PhoneCase& c = GetParam();
    SCOPED_TRACE(std::string(c.version) + " " + c.machine);
    usePhone(c.version, c.machine);
    EXPECT_EQ(hx_isIOS5OrEarlier(device()), c.iOS5OrEarlier);
    EXPECT_EQ(hx_isIOS6OrEarlier(device()), c.iOS6OrEarlier);
    EXPECT_EQ(hx_isIOS7OrLater(device()), c.iOS7OrLater);
    EXPECT_EQ(hx_shouldEnableTabBarBlurEffect(device()), c.blur);
    EXPECT_EQ(hx_deviceModelString(device()), c.machine);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, DeviceFactsOfAPhone,
    ::testing::Values(PhoneCase{"6.1", "iPhone5,2", false, true, false, false},
                      PhoneCase{"6.1", "iPhone3,1", false, true, false, false},
                      PhoneCase{"7.0", "iPhone5,2", false, false, true, true},
                      // The "iPhone3,x" generation never gets the blur, whatever the system.
                      PhoneCase{"7.0", "iPhone3,1", false, false, true, false},
                      PhoneCase{"7.0.4", "iPhone3,3", false, false, true, false},
                      PhoneCase{"5.1.1", "iPod4,1", true, true, false, false},
                      PhoneCase{"10.0", "x86_64", false, false, true, true}));

// After the first answers, a new override changes neither version, model code nor model text. Blur
// stays off because it follows the kept 6 and "iPhone3,1".
TEST_F(DeviceFacts, VersionAndModelAreKeptFromTheFirstQuestion) {
    usePhone("6.1", "iPhone3,1");
    EXPECT_EQ(hx_majorVersion(device()), 6);
    EXPECT_EQ(hx_deviceModel(device()), 2002);

    // A system update mid-run shows only at the next start.
    usePhone("7.0", "iPhone6,1");
    EXPECT_EQ(hx_majorVersion(device()), 6);
    EXPECT_EQ(hx_deviceModelString(device()), "iPhone3,1");
    EXPECT_EQ(hx_deviceModel(device()), 2002);
    EXPECT_FALSE(hx_shouldEnableTabBarBlurEffect(device()));
    // The plain model text is asked afresh each time.
    EXPECT_EQ(getStandardPlat(), "iPhone 5S");
}

// Scale 2 makes a screen retina and scale 1 does not. Four inch needs a height of exactly 568 at
// either scale, so 567.5 and 667 fail.
TEST_F(DeviceFacts, ScreenTests) {
    struct Case {
        double height, scale;
        bool retina, fourInch;
    };
    const Case cases[] = {
        {480, 1, false, false}, {480, 2, true, false},   {568, 2, true, true},
        {568, 1, false, true},  {567.5, 2, true, false}, {667, 2, true, false},
    };
    for (const Case& c : cases) {
        usePhone("7.0", "iPhone6,1", c.height, c.scale);
        EXPECT_EQ(isRetinaDisplay(device()), c.retina) << c.height << " @" << c.scale;
        EXPECT_EQ(is4InchRetinaDisplay(device()), c.fourInch) << c.height << " @" << c.scale;
    }
    EXPECT_FALSE(isDeviceOrientationLandscape());
}

// Only reachability status 1 answers Wi-Fi; 2 and 0 do not.
TEST_F(DeviceFacts, WiFiOnlyWhenReachableThroughWiFi) {
    for (auto [status, wifi] : {std::pair{1L, true}, std::pair{2L, false}, std::pair{0L, false}}) {
        net::testing::setReachabilityStatus(status);
        EXPECT_EQ(isWIFIConnected(device()), wifi) << status;
    }
}

}  // namespace
