/*
 * Keeps the microblog login in the keychain under one service name: access token, user id and
 * expiry, plus screen name, description and icon URL. UserWeiboInformation reads all six items
 * into optional fields, writes them back in one call, and on logout clears the fields, the
 * keychain items and the stored icon default. HXSinaWeiboAuthorization is a process-wide object
 * that handles only the three authorization items and loads them from the keychain when it is
 * built. Both classes store the expiry date as text through one shared formatter.
 */
#include "Share/UserWeiboInformation.h"

#include <algorithm>
#include <vector>

#include "Foundation/DateFormatter.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/Thread.h"
#include "Foundation/UserDefaults.h"
#include "Kits/Keychain.h"
#include "Share/WeiboManager.h"

namespace {

constexpr const char* kAccessTokenItem = "kHXSinaWBShareService_accessToken";
constexpr const char* kUserIdItem = "kHXSinaWBShareService_userId";
constexpr const char* kExpireItem = "kHXSinaWBShareService_expire";
constexpr const char* kScreenNameItem = "kUserWeiboInformation_screenName";
constexpr const char* kDescriptionItem = "kUserWeiboInformation_description";
constexpr const char* kIconURLItem = "kUserWeiboInformation_iconUrl";

// The expiry carries no zone mark: written and read in the device's zone of the moment.
const ns::DateFormatter& expiryFormatter() {
    // Shared by writing and reading, so stored text is always parsed with the pattern it was
    // written with.
    static const ns::NoDestructor<ns::DateFormatter> formatter("yyyy-MM-dd HH:mm:ss");
    return *formatter;
}

std::optional<std::string> expiryText(const std::optional<ns::Date>& date) {
    // No date stores no expiry text.
    if (!date) return std::nullopt;
    return expiryFormatter().stringFromDate(*date);
}

std::optional<ns::Date> expiryFromText(const std::optional<std::string>& text) {
    // A missing keychain item gives no date.
    if (!text) return std::nullopt;
    return expiryFormatter().dateFromString(*text);
}

bool allTrue(const std::vector<bool>& answers) {
    // An empty list counts as all true.
    return std::all_of(answers.begin(), answers.end(), [](bool answer) { return answer; });
}

}  // namespace

void UserWeiboInformation::read() {
    NS_ASSERT_MAIN_THREAD();
    readAuthorizeDataFromKeychain();
}

void UserWeiboInformation::readAuthorizeDataFromKeychain() {
    const std::string service = serviceName();
    // Each item is read on its own; a missing one leaves its field empty without affecting the
    // others.
    accessTokenKey_ = kits::Keychain::read(kAccessTokenItem, service);
    userIDKey_ = kits::Keychain::read(kUserIdItem, service);
    expirationDateKey_ = expiryFromText(kits::Keychain::read(kExpireItem, service));
    screenName_ = kits::Keychain::read(kScreenNameItem, service);
    iconURL_ = kits::Keychain::read(kIconURLItem, service);
    userDescription_ = kits::Keychain::read(kDescriptionItem, service);
}

bool UserWeiboInformation::save() {
    NS_ASSERT_MAIN_THREAD();
    // Without token, user id and expiry, nothing is written and false is returned.
    if (!isLoggedIn()) {
        return false;
    }
    // True only when every write succeeds, the profile items included.
    return allTrue(storeItems());
}

bool UserWeiboInformation::saveAuthorization() {
    NS_ASSERT_MAIN_THREAD();
    if (!isLoggedIn()) {
        return false;
    }
    const std::vector<bool> answers = storeItems();
    // All six items are written, but only the answers for token, user id and expiry, the first
    // three entries storeItems passes, decide the result.
    return answers[0] && answers[1] && answers[2];
}

bool UserWeiboInformation::saveAuthorizeDataToKeychain() {
    // Unlike save(), no login check: absent fields are passed on as they are.
    return allTrue(storeItems());
}

std::vector<bool> UserWeiboInformation::storeItems() {
    // The order of this list fixes the indices that saveAuthorization reads.
    return kits::Keychain::storeItems({{kAccessTokenItem, accessTokenKey_},
                                       {kUserIdItem, userIDKey_},
                                       {kExpireItem, expiryText(expirationDateKey_)},
                                       {kScreenNameItem, screenName_},
                                       {kDescriptionItem, userDescription_},
                                       {kIconURLItem, iconURL_}},
                                      serviceName(), true);
}

bool UserWeiboInformation::deleteAuthorizeDataInKeychain() {
    // Removes all six items; false if any removal fails.
    return allTrue(kits::Keychain::removeItems(
        {kAccessTokenItem, kUserIdItem, kExpireItem, kScreenNameItem, kIconURLItem, kDescriptionItem},
        serviceName()));
}

void UserWeiboInformation::loginOut() {
    NS_ASSERT_MAIN_THREAD();
    // The fields are cleared before the keychain, so the object reads as logged out even when a
    // removal fails.
    userIDKey_.reset();
    accessTokenKey_.reset();
    expirationDateKey_.reset();
    screenName_.reset();
    iconURL_.reset();
    userDescription_.reset();
    (void)deleteAuthorizeDataInKeychain();
    ns::UserDefaults::standard().removeObjectForKey(WeiboManager::kIconDefaultsKey);
}

bool UserWeiboInformation::isLoggedIn() const {
    // All three authorization items are needed; the profile items play no part.
    return userIDKey_ && accessTokenKey_ && expirationDateKey_;
}

bool UserWeiboInformation::isAuthorizeExpired() const {
    // No expiry counts as not expired here; isLoggedIn covers that case.
    return expirationDateKey_ && ns::Date::now() > *expirationDateKey_;
}

bool UserWeiboInformation::isAuthValid() {
    NS_ASSERT_MAIN_THREAD();
    if (isLoggedIn() && !isAuthorizeExpired()) {
        return true;
    }
    // With no token held there is nothing to clear, and no logout notification is posted.
    if (!accessTokenKey_) {
        return false;
    }
    // An expired or partial login holding a token is wiped, and observers are told through the
    // logout notification.
    loginOut();
    ns::NotificationCenter::defaultCenter().post(WeiboManagerDidGetLoginOutNotification);
    return false;
}

HXSinaWeiboAuthorization& HXSinaWeiboAuthorization::defaultHXSinaWeiboDataProcessing() {
    // One instance per process, made by the factory on first use and registered under this name.
    static ns::ProcessWide<std::shared_ptr<HXSinaWeiboAuthorization>> record(
        "HXSinaWeiboAuthorization::defaultHXSinaWeiboDataProcessing",
        [] { return std::make_shared<HXSinaWeiboAuthorization>(); });
    return *record.get();
}

HXSinaWeiboAuthorization::HXSinaWeiboAuthorization() {
    // A fresh object holds no token, so each construction reads the keychain.
    if (!accessToken_) {
        readAuthorizeDataFromKeychain();
    }
}

bool HXSinaWeiboAuthorization::saveAccessToken(const std::optional<std::string>& accessToken,
                                               const std::optional<std::string>& userId,
                                               const std::optional<ns::Date>& expireData) {
    // All three values must be present; otherwise nothing changes and false is returned.
    if (!accessToken || !userId || !expireData) {
        return false;
    }
    // The fields are set before the write, so they hold the new values even when the keychain
    // refuses them.
    accessToken_ = accessToken;
    userId_ = userId;
    expireDate_ = expireData;
    return allTrue(kits::Keychain::storeItems(
        {{kAccessTokenItem, accessToken_}, {kUserIdItem, userId_}, {kExpireItem, expiryText(expireDate_)}},
        serviceName(), true));
}

void HXSinaWeiboAuthorization::readAuthorizeDataFromKeychain() {
    accessToken_ = kits::Keychain::read(kAccessTokenItem, serviceName());
    userId_ = kits::Keychain::read(kUserIdItem, serviceName());
    expireDate_ = expiryFromText(kits::Keychain::read(kExpireItem, serviceName()));
}

bool HXSinaWeiboAuthorization::deleteAuthorizeDataInKeychain() {
    // The fields are cleared first, and only the three authorization items are removed, leaving
    // the profile items in the keychain.
    accessToken_.reset();
    userId_.reset();
    expireDate_.reset();
    return allTrue(kits::Keychain::removeItems({kAccessTokenItem, kUserIdItem, kExpireItem}, serviceName()));
}
