/*
 * Static helpers that each show one toast through FXTipView after asserting the main thread; calls
 * given no text return without showing anything. listenForNewsManagerTips registers a single
 * observer for the data manager's tip notification and keeps it in a function-local static, so
 * later calls find it set and return.
 */
#include "Widgets/TipHandler.h"

#include "Foundation/NoDestructor.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Thread.h"
#include "Model/NotificationVocabulary.h"
#include "Widgets/FXTipView.h"

void TipHandler::showNetWorkFailedOnlyTextWithResponseStatus(long responseStatus) {
    NS_ASSERT_MAIN_THREAD();
    // Any status other than 200, including 0, shows the network text.
    if (responseStatus != 200) FXTipView::showTipViewWithTextByTipView(kTipHandlerNetworkFailedText);
}

void TipHandler::showNewWorkNotReachable() {
    NS_ASSERT_MAIN_THREAD();
    FXTipView::showTipViewWithTextByTipView(kTipHandlerNetworkFailedText);
}

void TipHandler::showDataErrorTextOnly() {
    NS_ASSERT_MAIN_THREAD();
    FXTipView::showTipViewWithTextByTipView(kTipHandlerDataErrorText);
}

void TipHandler::showDataErrorWithImage() {
    NS_ASSERT_MAIN_THREAD();
    FXTipView::showTipViewWithTextByTipView(kTipHandlerDataErrorText,
                                            ui::Image::imageNamed(kTipHandlerSadImageName));
}

void TipHandler::showTipOnlyTextWithNsstring(const std::optional<std::string>& text) {
    NS_ASSERT_MAIN_THREAD();
    if (text) FXTipView::showTipViewWithTextByTipView(*text);
}

void TipHandler::showTipOnlyTextWithNsstring(const std::optional<std::string>& text, double andShowTime) {
    NS_ASSERT_MAIN_THREAD();
    if (text) FXTipView::showTipViewWithTextByTipView(*text, andShowTime);
}

void TipHandler::showSmallStringTipWithText(const std::optional<std::string>& text) {
    NS_ASSERT_MAIN_THREAD();
    if (text) FXTipView::showSmallTipViewWithText(*text);
}

void TipHandler::listenForNewsManagerTips() {
    NS_ASSERT_MAIN_THREAD();
    // For the process: never destroyed, as posts may come while it exits.
    static ns::NoDestructor<ns::NotificationObservation> listening;
    // A registered observation tests true, so repeated calls return here.
    if (*listening) return;
    // Posted on main already; a message of another kind than text shows nothing.
    *listening = ns::NotificationCenter::defaultCenter().observe(
        kNewsManagerTip_Notification, nullptr, [](const ns::Notification& notification) {
            showTipOnlyTextWithNsstring(notification.userInfo[futherKey_TipMessage].text());
        });
}
