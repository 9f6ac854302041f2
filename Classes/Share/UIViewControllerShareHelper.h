#pragma once
// UIViewController(ShareHelper): how a content screen shares after the share board's choice. Main thread.

#include <memory>

#include "Share/HXShareMessage.h"

namespace ui {
class ViewController;
}

namespace UIViewControllerShareHelper {

// Whether shareMessage hands the code on (to the share engine or the share edit screen) rather than dropping
// it.
bool routesServiceType(int serviceType);
// Whether the code opens the share edit screen: Tencent Weibo and the share edit code.
bool opensEditScreen(int serviceType);
// Sina Weibo, WeChat, QQ and QZone (and the codes 64 to 512, which find no service) go to the share engine;
// Tencent Weibo (32) and 1024 open the share edit screen over the calling screen; any other code does
// nothing.
void shareMessage(const std::shared_ptr<ui::ViewController>& controller, const HXShareMessagePtr& message,
                  int forServiceType);
// The share edit screen for the type, presented modally from the parent controller.
void shareMessage(const std::shared_ptr<ui::ViewController>& controller, const HXShareMessagePtr& message,
                  int forServiceType, const std::shared_ptr<ui::ViewController>& withParentController);
// YES only for the system's inline-video full-screen controller, so only that one rotates: the answer of
// every controller that does not override shouldAutorotate, from the share library's registration on.
bool shouldAutorotate(const ui::ViewController& controller);

}  // namespace UIViewControllerShareHelper
