/*
 * Checks the share service handler's notifications and its keychain storage. The fixture registers
 * one observer for every notification and keeps only those whose name starts with HXShareService.
 * It removes the observer when the test ends, so later posts cannot reach a destroyed fixture. The
 * keychain tests go through the handler's store, read and remove calls, whose item names join the
 * service type and a domain.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Kits/Keychain.h"
#include "Share/HXShareServiceHandler.h"
#include "ShareFixture.h"

namespace {

class HXShareServiceHandlerTest : public ShareTest {
protected:
    HXShareServiceHandlerTest() {
        token_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            "", nullptr, nullptr, [this](const ns::Notification& n) {
                // rfind starting at position 0 works as a starts-with test, so only the handler's
                // own notifications are kept.
                if (n.name.rfind("HXShareService", 0) == 0) heard.push_back(n);
            });
    }
    ~HXShareServiceHandlerTest() override { ns::NotificationCenter::defaultCenter().removeObserver(token_); }

    std::vector<ns::Notification> heard;

private:
    ns::NotificationCenter::ObserverToken token_;
};

TEST_F(HXShareServiceHandlerTest, NotificationsCarryNameTypeAndPayloadOnlyWhenGiven) {
    HXShareServiceHandler::postNotificationName(HXShareServiceDidLoginNotification, 16);
    HXShareServiceHandler::postNotificationName(
        HXShareServiceDidFailToShareMessageNotification, 1,
        ns::Value(
            ns::Dictionary{{HXShareServiceRevokeKey, false}, {HXShareServiceErrorDescriptionKey, "失败"}}));
    HXShareServiceHandler::postNotificationName(
        HXShareServiceDidLoadUserInfoNotification, 32,
        HXShareServiceUserInfo::userInfoWithName("名字", "http://i/1.png"));
    // A null user-info pointer adds no user-info key, just as a missing payload does.
    HXShareServiceHandler::postNotificationName(HXShareServiceDidLoadUserInfoNotification, 32,
                                                HXShareServiceUserInfoPtr());
    ASSERT_EQ(heard.size(), 4u);

    const auto& login = heard[0];
    EXPECT_FALSE(login.object);
    // Without a payload, the user info holds two entries, from which the type and the name are
    // read back, and no user-info key.
    EXPECT_EQ(login.userInfo.size(), 2u);
    EXPECT_FALSE(login.userInfo.contains(HXShareServiceUserInfoKey));
    EXPECT_EQ(HXShareServiceHandler::serviceTypeForNotification(login), 16);
    EXPECT_EQ(HXShareServiceHandler::nameForNotification(login), HXShareServiceDidLoginNotification);

    const auto& failed = heard[1];
    EXPECT_EQ(
        HXShareServiceHandler::userInfoForNotification(failed)[HXShareServiceErrorDescriptionKey].text(),
        "失败");
    EXPECT_EQ(HXShareServiceHandler::userInfoForNotification(failed)[HXShareServiceRevokeKey].boolean(),
              false);
    // The failure payload is a plain dictionary, so no service user info can be read from it.
    EXPECT_FALSE(HXShareServiceHandler::shareServiceUserInfoForNotification(failed));

    auto profile = HXShareServiceHandler::shareServiceUserInfoForNotification(heard[2]);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userName(), "名字");
    EXPECT_EQ(profile->iconURL(), "http://i/1.png");
    EXPECT_FALSE(heard[3].userInfo.contains(HXShareServiceUserInfoKey));

    // Without the expected keys, the type reads as 0 and the name as empty. A type key that holds
    // a dictionary also reads as 0.
    ns::Notification bare{"HXShareServiceDidLoginNotification", {}, {}};
    EXPECT_EQ(HXShareServiceHandler::serviceTypeForNotification(bare), 0);
    EXPECT_FALSE(HXShareServiceHandler::nameForNotification(bare));
    ns::Notification wrong{"n", {}, {{HXShareServiceTypeKey, ns::Dictionary{}}}};
    EXPECT_EQ(HXShareServiceHandler::serviceTypeForNotification(wrong), 0);
}

TEST_F(HXShareServiceHandlerTest, KeychainItemsAreKeptPerServiceTypeAndDomain) {
    // The keychain service name joins a fixed prefix, the type code and the domain, so type 32 and
    // type 1, or domain a and domain b, never share an item.
    EXPECT_EQ(HXShareServiceHandler::serviceNameForServiceType(32, "user"),
              "HXShareKitKeychainServiceName_HXShareKitKeychainServiceID_32_user");
    EXPECT_TRUE(HXShareServiceHandler::storeValue("v1", "token", 32, "a"));
    EXPECT_TRUE(HXShareServiceHandler::storeValue("v2", "token", 32, "a")) << "an existing item is updated";
    EXPECT_TRUE(HXShareServiceHandler::storeValue("other", "token", 1, "a"));
    EXPECT_EQ(HXShareServiceHandler::valueForKey("token", 32, "a"), "v2");
    EXPECT_FALSE(HXShareServiceHandler::valueForKey("token", 32, "b"));
    // Reading the keychain directly under the built name confirms that the handler stores its
    // items there.
    EXPECT_EQ(kits::Keychain::read("token", HXShareServiceHandler::serviceNameForServiceType(1, "a")),
              "other");
    EXPECT_TRUE(HXShareServiceHandler::removeValueForKey("token", 32, "a"));
    EXPECT_FALSE(HXShareServiceHandler::valueForKey("token", 32, "a"));

    EXPECT_FALSE(HXShareServiceHandler::userInfoForServiceType(32, "a"));
    auto info = HXShareServiceUserInfo::userInfoWithName("张三", "http://icon");
    info->setDescription("d");
    EXPECT_TRUE(HXShareServiceHandler::storeUserInfo(info, 32, "a"));
    auto back = HXShareServiceHandler::userInfoForServiceType(32, "a");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userName(), "张三");
    EXPECT_FALSE(back->iconURL()) << "only the name is kept";
    // A user info with no name is refused and leaves the stored one in place.
    EXPECT_FALSE(HXShareServiceHandler::storeUserInfo(HXShareServiceUserInfo::userInfoWithName(std::nullopt),
                                                      32, "a"));
    EXPECT_EQ(HXShareServiceHandler::userInfoForServiceType(32, "a")->userName(), "张三");
    EXPECT_TRUE(HXShareServiceHandler::removeUserInfoForServiceType(32, "a"));
    EXPECT_FALSE(HXShareServiceHandler::userInfoForServiceType(32, "a"));
}

}  // namespace
