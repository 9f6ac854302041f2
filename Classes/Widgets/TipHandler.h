#pragma once
// TipHandler: the toasts every screen and manager shows, over FXTipView, with the standard texts. Stateless;
// a none text shows nothing. Main thread (debug builds check it): managers on other queues hand their toasts
// to main first (the data manager does it by posting kNewsManagerTip_Notification, which
// listenForNewsManagerTips turns into toasts).

#include <optional>
#include <string>

inline constexpr const char* kTipHandlerNetworkFailedText = "哎哟～您的网络有问题,\n请查看网络设置";
inline constexpr const char* kTipHandlerDataErrorText = "服务异常，请稍后再试";
inline constexpr const char* kTipHandlerSadImageName = "tip_sad.png";

class TipHandler {
public:
    // The network text for any status but 200.
    static void showNetWorkFailedOnlyTextWithResponseStatus(long responseStatus);
    static void showNewWorkNotReachable();
    static void showDataErrorTextOnly();
    // The service text under the sad picture.
    static void showDataErrorWithImage();
    static void showTipOnlyTextWithNsstring(const std::optional<std::string>& text);
    // On a window of its own above alerts, for the given seconds.
    static void showTipOnlyTextWithNsstring(const std::optional<std::string>& text, double andShowTime);
    static void showSmallStringTipWithText(const std::optional<std::string>& text);

    // Shows the data manager's messages (kNewsManagerTip_Notification, the text under futherKey_TipMessage)
    // from now on. The app delegate calls it once at launch; later calls change nothing.
    static void listenForNewsManagerTips();
};
