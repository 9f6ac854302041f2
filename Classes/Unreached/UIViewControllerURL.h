#pragma once
// UIViewController(URL): builds a screen from a routing record, or opens a web address in the article
// browser, pushed on the slide navigation stack or presented modally. No address maps to a record at present.
// Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Unreached/ControllerInfo.h"

namespace ui {
class ViewController;
}

namespace UIViewControllerURL {

ControllerInfoPtr createControllerInfoWithAbstract(ui::ViewController& receiver,
                                                   const AbstractClass& abstractClass,
                                                   const std::string& newsid,
                                                   std::optional<ControllerClass> controllerClass,
                                                   const std::optional<std::string>& originUrl);
// The hook that maps an address to a record: it knows none.
ControllerInfoPtr CreateControllerInfoWithOriginUrl(ui::ViewController& receiver, const std::string& url);
// None without a screen class.
HXViewControllerPtr createViewControllerWithInfo(ui::ViewController& receiver, const ControllerInfoPtr& info);
HXViewControllerPtr createViewControllerWithUrl(ui::ViewController& receiver, const std::string& url);
// NO for a class outside the browser family. Pushes on the receiver's slide navigation stack, or on the
// receiver when it is one; otherwise the screen is made and shown nowhere, and the answer is still YES.
bool presentNewViewController(ui::ViewController& receiver, const ControllerInfoPtr& info);
// The browser presented modally by the receiver; YES.
bool openUrlWithBrower(ui::ViewController& receiver, const std::string& url);
// Only on a slide navigation stack: the browser pushed on it, YES; otherwise NO.
bool presentViewControllerWithUrl(ui::ViewController& receiver, const std::string& url);

}  // namespace UIViewControllerURL
