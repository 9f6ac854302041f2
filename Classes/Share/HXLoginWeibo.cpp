/*
 * Holds the one re-login prompt. loginWeiboWithRootViewController remembers the screen, shows the
 * alert and logs out at once. The alert's dismissal then either posts the cancel notification or
 * schedules loginWeibo, which hands the remembered screen to the share engine.
 */
#include "Share/HXLoginWeibo.h"

#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/Thread.h"
#include "Share/HXShareEngine.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXShareServiceType.h"
#include "Share/WeiboManager.h"

std::shared_ptr<HXLoginWeibo> HXLoginWeibo::sharedHXLoginWeibo() {
    static ns::ProcessWide<std::shared_ptr<HXLoginWeibo>> shared(
        "HXLoginWeibo::sharedHXLoginWeibo", [] { return std::make_shared<HXLoginWeibo>(); });
    return shared.get();
}

void HXLoginWeibo::loginWeiboWithRootViewController(
    const std::shared_ptr<ui::ViewController>& rootViewController) {
    NS_ASSERT_MAIN_THREAD();
    // Kept weakly, so a screen closed in the meantime gives the engine a null root.
    rootViewController_ = rootViewController;
    alert_ = std::make_shared<ui::AlertView>(std::nullopt, "登录后继续操作", weak_from_this(), "取消",
                                             std::vector<std::string>{"登录"});
    alert_->show();
    // The logout and its notification happen before the user answers, whichever button is chosen
    // later.
    WeiboManager::shareWeiboManager()->loginOut();
    ns::NotificationCenter::defaultCenter().post(WeiboManagerDidGetLoginOutNotification);
}

void HXLoginWeibo::alertViewDidDismissWithButtonIndex(ui::AlertView& alertView, long buttonIndex) {
    NS_ASSERT_MAIN_THREAD();
    // Only the alert this object holds is released; another alert's dismissal leaves it in place.
    if (&alertView == alert_.get()) alert_.reset();
    if (buttonIndex == alertView.cancelButtonIndex()) {
        ns::NotificationCenter::defaultCenter().post(HXShareServiceDidCancelLoginNotification);
        return;
    }
    // On the next turn, once the alert has gone.
    dispatch::Queue::main()->async(ns::bindWeak(weak_from_this(), &HXLoginWeibo::loginWeibo));
}

void HXLoginWeibo::loginWeibo() {
    NS_ASSERT_MAIN_THREAD();
    HXShareEngine& engine = HXShareEngine::defaultEngine();
    engine.setRootViewController(rootViewController_.lock(), HXShareServiceTypeWB);
    engine.loginForServiceType(HXShareServiceTypeWB);
}
