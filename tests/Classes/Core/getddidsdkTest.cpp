#include <gtest/gtest.h>

#include <cctype>

#include "Core/getddidsdk.h"
#include "Foundation/ManualClock.h"
#include "SettingsScope.h"

namespace {

using core_testing::SettingsScope;

// Noon UTC of a day.
double noonUTC(int year, int month, int day) {
    // Days from civil (Howard Hinnant's algorithm).
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = era * 146097L + static_cast<long>(doe) - 719468;
    return days * 86400.0 + 12 * 3600;
}

class DeviceIdTest : public ::testing::Test {
protected:
    SettingsScope settings{core_testing::kTestSettings};
};

TEST_F(DeviceIdTest, KnownAnswerFromSystemSeven) {
    ns::testing::manualClock().setNow(noonUTC(2014, 3, 15));
    EXPECT_EQ(getddidsdk::getTime(), "20140315");
    EXPECT_FALSE(getddidsdk::CanUseSharedId());
    EXPECT_EQ(getddidsdk::Did(), getddidsdk::md5("1E2DFA89-496A-47FD-9941-DF1FC4E6484A"));
    EXPECT_EQ(getddidsdk::DeviceId(), "40c7084b4845eebce9d07b8a18a055fc7cd6f521");
    EXPECT_EQ(getddidsdk::oldDeviceId(), getddidsdk::DeviceId());
    EXPECT_EQ(getddidsdk::Checkid().substr(24), getddidsdk::DeviceId().substr(32));
}

TEST_F(DeviceIdTest, TailChangesDailyHeadStays) {
    ns::testing::manualClock().setNow(noonUTC(2014, 3, 15));
    const std::string today = getddidsdk::DeviceId();
    ns::testing::manualClock().setNow(noonUTC(2014, 3, 16));
    const std::string tomorrow = getddidsdk::DeviceId();
    ASSERT_EQ(today.size(), 40u);
    EXPECT_EQ(today.substr(0, 32), tomorrow.substr(0, 32));
    EXPECT_NE(today.substr(32), tomorrow.substr(32));
    for (char c : today) EXPECT_TRUE(std::isdigit(c) || (c >= 'a' && c <= 'f')) << today;
}

TEST_F(DeviceIdTest, DatePartUsesTheWeekBasedYear) {
    struct Case {
        int year, month, day;
        const char* text;
    };
    // Monday-first weeks of at least 4 days: 2014-12-29 already belongs to 2015's first week, 2016-01-01 still to
    // 2015's last.
    const Case cases[] = {{2014, 12, 29, "20151229"}, {2016, 1, 1, "20150101"}, {2014, 6, 1, "20140601"}};
    for (const Case& c : cases) {
        ns::testing::manualClock().setNow(noonUTC(c.year, c.month, c.day));
        EXPECT_EQ(getddidsdk::getTime(), c.text);
    }
}

TEST_F(DeviceIdTest, BelowSystemSevenTheFieldIsTheSharedIdentifier) {
    SettingsScope old(R"({"api": {"requestCipherKey": "12345678", "deviceIdCheckText": "abcdefgh"},
                          "platform": {"systemVersion": "6.1.4", "sharedIdentifier": "shared-device-0001",
                                       "advertisingIdentifier": "1E2DFA89-496A-47FD-9941-DF1FC4E6484A"}})");
    EXPECT_TRUE(getddidsdk::CanUseSharedId());
    EXPECT_EQ(getddidsdk::oldDeviceId(), "shared-device-0001");
    EXPECT_EQ(getddidsdk::Did(), getddidsdk::md5("shared-device-0001"));
    EXPECT_EQ(getddidsdk::DeviceId().size(), 40u);
}

TEST_F(DeviceIdTest, VersionTestReadsTheLeadingNumber) {
    for (const char* version : {"10.2", "7", "7.1.2"}) {
        SettingsScope v(std::string(R"({"platform": {"systemVersion": ")") + version + R"("}})");
        EXPECT_FALSE(getddidsdk::CanUseSharedId()) << version;
    }
}

}  // namespace
