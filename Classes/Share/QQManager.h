#pragma once
// QQManager: the last successful QQ login, in memory only, for the login screen to send to the app's server.
// Written by the QQ service after a login; a failed or cancelled login leaves it as it was. Main thread
// (debug builds check it where the login is written).

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Foundation/Object.h"
#include "Foundation/Thread.h"

class QQManager : public ns::Object {
public:
    static std::shared_ptr<QQManager> shareManager();

    const std::optional<std::string>& openId() const { return openId_; }
    void setOpenId(std::optional<std::string> value) {
        NS_ASSERT_MAIN_THREAD();
        openId_ = std::move(value);
    }
    const std::optional<std::string>& accessToken() const { return accessToken_; }
    void setAccessToken(std::optional<std::string> value) {
        NS_ASSERT_MAIN_THREAD();
        accessToken_ = std::move(value);
    }
    const std::optional<ns::Date>& expirationDate() const { return expirationDate_; }
    void setExpirationDate(std::optional<ns::Date> value) {
        NS_ASSERT_MAIN_THREAD();
        expirationDate_ = std::move(value);
    }

private:
    std::optional<std::string> openId_;
    std::optional<std::string> accessToken_;
    std::optional<ns::Date> expirationDate_;
};
