/*
 * Checks the device identifiers against fixed settings and a manual clock. The fixture's settings
 * hold for every test, and a SettingsScope opened inside a test overrides them while it is alive;
 * the newest scope wins. The system version decides which identifier the ids are built from. A
 * 40-character hex DeviceId has a 32-character head that stays the same and an 8-character tail
 * that follows the date text from getTime. Time is set through the manual clock before any id is
 * read, because the date-dependent parts are read from it.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "Core/getddidsdk.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Sandbox.h"
#include "SettingsScope.h"
#include "UIKit/Device.h"
#include "support/TempDir.h"

namespace {

using core_testing::SettingsScope;

// Noon UTC of a day.
double noonUTC(int year, int month, int day) {
    // Days from civil (Howard Hinnant's algorithm).
    year -= month <= 2;
    // Shifting January and February to the end of the previous year puts any leap day last in a
    // March-based year. The era is a 400-year cycle, and subtracting 399 for negative years makes
    // the division round down.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    // doy counts days from March 1 (0 to 365), so (153*m+2)/5 gives the days before month m of a
    // March-first year.
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves the count from 0000-03-01 to 1970-01-01. For 1970-01-01: year 1969, era 4, yoe
    // 369, doy 306, doe 135080, and 584388+135080-719468 = 0.
    const long days = era * 146097L + static_cast<long>(doe) - 719468;
    // Noon keeps the same calendar date in any zone within twelve hours of UTC, so the date texts
    // below do not depend on the local offset.
    return days * 86400.0 + 12 * 3600;
}

class DeviceIdTest : public ::testing::Test {
protected:
    // The fixture holds the shared test settings for the whole test, and every case starts from
    // them.
    SettingsScope settings{core_testing::kTestSettings};
};

TEST_F(DeviceIdTest, KnownAnswerFromSystemSeven) {
    ns::testing::manualClock().setNow(noonUTC(2014, 3, 15));
    EXPECT_EQ(getddidsdk::getTime(), "20140315");
    // Under the shared test settings the shared id cannot be used, so Did hashes the advertising
    // identifier.
    EXPECT_FALSE(getddidsdk::CanUseSharedId());
    EXPECT_EQ(getddidsdk::Did(), getddidsdk::md5("1E2DFA89-496A-47FD-9941-DF1FC4E6484A"));
    EXPECT_EQ(getddidsdk::DeviceId(), "40c7084b4845eebce9d07b8a18a055fc7cd6f521");
    // From system 7 on, the old-style id is the same as the new one.
    EXPECT_EQ(getddidsdk::oldDeviceId(), getddidsdk::DeviceId());
    // The last 8 characters of DeviceId are the date-dependent tail, and Checkid carries that same
    // tail from position 24.
    EXPECT_EQ(getddidsdk::Checkid().substr(24), getddidsdk::DeviceId().substr(32));
}

TEST_F(DeviceIdTest, TailChangesDailyHeadStays) {
    ns::testing::manualClock().setNow(noonUTC(2014, 3, 15));
    const std::string today = getddidsdk::DeviceId();
    ns::testing::manualClock().setNow(noonUTC(2014, 3, 16));
    const std::string tomorrow = getddidsdk::DeviceId();
    // The size is asserted first, so the substr calls below are never made on a short string.
    ASSERT_EQ(today.size(), 40u);
    EXPECT_EQ(today.substr(0, 32), tomorrow.substr(0, 32));
    EXPECT_NE(today.substr(32), tomorrow.substr(32));
    // Every character must be lowercase hex, with no capitals and no separators.
    for (char c : today) EXPECT_TRUE(std::isdigit(c) || (c >= 'a' && c <= 'f')) << today;
}

TEST_F(DeviceIdTest, DatePartUsesTheWeekBasedYear) {
    struct Case {
        int year, month, day;
        const char* text;
    };
    // Monday-first weeks of at least 4 days: 2014-12-29 already belongs to 2015's first week, 2016-01-01
    // still to 2015's last.
    const Case cases[] = {{2014, 12, 29, "20151229"}, {2016, 1, 1, "20150101"}, {2014, 6, 1, "20140601"}};
    for (const Case& c : cases) {
        ns::testing::manualClock().setNow(noonUTC(c.year, c.month, c.day));
        EXPECT_EQ(getddidsdk::getTime(), c.text);
    }
}

TEST_F(DeviceIdTest, BelowSystemSevenTheFieldIsTheSharedIdentifier) {
    // This scope replaces the fixture's settings until the end of the test and reports a system
    // below 7.
    SettingsScope old(R"({"api": {"requestCipherKey": "12345678", "deviceIdCheckText": "abcdefgh"},
                          "platform": {"systemVersion": "6.1.4",
                                       "identifierForVendor": "0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9",
                                       "advertisingIdentifier": "1E2DFA89-496A-47FD-9941-DF1FC4E6484A"}})");
    EXPECT_TRUE(getddidsdk::CanUseSharedId());
    // Below system 7 the old-style id is the vendor identifier text unchanged, and Did hashes it
    // instead of the advertising identifier.
    EXPECT_EQ(getddidsdk::oldDeviceId(), "0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9");
    EXPECT_EQ(getddidsdk::Did(), getddidsdk::md5("0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9"));
    EXPECT_EQ(getddidsdk::DeviceId().size(), 40u);
}

// The id is made from the device's own facts, which every other part of the app reads too; a device whose
// settings name no identifier gets one made once and kept.
TEST_F(DeviceIdTest, ReadsTheDeviceFacts) {
    // A throwaway home directory is used, so any identifier made and stored here does not outlive
    // the test.
    testing_support::TempDir home;
    ns::setHomeDirectory(home.path());
    SettingsScope bare(R"({"api": {"requestCipherKey": "12345678", "deviceIdCheckText": "abcdefgh"},
                           "platform": {"systemVersion": "6.0"}})");
    const ui::Device& device = ui::Device::currentDevice();
    // With no identifiers in the settings, both getters return whatever the current device
    // reports, so both sides read the same source.
    EXPECT_EQ(getddidsdk::getUniqueStrBySharedId(), device.identifierForVendor());
    EXPECT_EQ(getddidsdk::getUniqueStrByUUID(), device.advertisingIdentifier());
    EXPECT_EQ(getddidsdk::oldDeviceId(), device.identifierForVendor());
    // 36 is the length of a hyphenated UUID text.
    EXPECT_EQ(getddidsdk::oldDeviceId().size(), 36u);
    EXPECT_EQ(getddidsdk::Did(), getddidsdk::md5(device.identifierForVendor()));

    // The second scope overrides the first while both are alive, moving the same device to system
    // 7.1.
    SettingsScope seven(R"({"api": {"requestCipherKey": "12345678", "deviceIdCheckText": "abcdefgh"},
                            "platform": {"systemVersion": "7.1"}})");
    const std::string first = getddidsdk::oldDeviceId();
    // From 7 on, the old-style id begins with the 32-character md5 of the advertising identifier.
    EXPECT_EQ(first.substr(0, 32), getddidsdk::md5(device.advertisingIdentifier()));
    // A second read must return the same value, so a made identifier is not regenerated on each
    // call.
    EXPECT_EQ(getddidsdk::oldDeviceId(), first) << "the made identifier is kept";
}

TEST_F(DeviceIdTest, VersionTestReadsTheLeadingNumber) {
    // "10.2" must count as 10 and not be compared as text, which would put it before "7". "7" and
    // "7.1.2" sit exactly on the boundary.
    for (const char* version : {"10.2", "7", "7.1.2"}) {
        SettingsScope v(std::string(R"({"platform": {"systemVersion": ")") + version + R"("}})");
        EXPECT_FALSE(getddidsdk::CanUseSharedId()) << version;
    }
}

}  // namespace
