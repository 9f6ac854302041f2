#pragma once
// Share screens on a window: an application delegate whose window shows a plain root controller, the bundle
// of the build (pictures, settings), and the toasts on screen.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Share/HXShareServiceHandler.h"
#include "ShareFixture.h"
#include "UIKit/Application.h"
#include "UIKit/Label.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"

namespace share_testing {

// Opened URLs (the kits' answers) go to whatever the test routes them to.
class ScreenDelegate : public ui::ApplicationDelegate, public ui::ApplicationOpenURLDelegate {
public:
    bool openURL(ui::Application&, const std::string& url, const std::string&, const ns::Value&) override {
        return route && route(url);
    }
    std::function<bool(const std::string&)> route;
};

// Put after the test's UIKit reset (ShareTest) among the bases.
class ScreenWindow {
public:
    ScreenWindow() {
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        window = ui::Window::create({0, 0, 320, 568});
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        delegate = std::make_shared<ScreenDelegate>();
        delegate->setWindow(window);
        ui::Application::sharedApplication().setDelegate(delegate);
    }
    ~ScreenWindow() { ui::Application::sharedApplication().setDelegate(nullptr); }
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    // Every label text in the windows, in tree order: where the toasts show.
    static std::vector<std::string> labelTexts(const ui::ViewPtr& view) {
        std::vector<std::string> texts;
        collect(view, texts);
        return texts;
    }
    static std::vector<std::string> allWindowTexts() {
        std::vector<std::string> texts;
        for (const auto& each : ui::Application::sharedApplication().windows()) collect(each, texts);
        return texts;
    }
    static bool onScreen(const std::string& text) {
        for (const auto& each : allWindowTexts())
            if (each == text) return true;
        return false;
    }

    ui::WindowPtr window;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ScreenDelegate> delegate;

private:
    static void collect(const ui::ViewPtr& view, std::vector<std::string>& texts) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && !label->isHidden())
            texts.push_back(label->text());
        for (const auto& subview : view->subviews()) collect(subview, texts);
    }
};

class ShareScreenTest : public ShareTest, public ScreenWindow {};

// The share notifications, as "<name> <type>", in the order posted.
class ShareNotifications {
public:
    ShareNotifications() {
        for (const char* name :
             {HXShareServiceDidLoginNotification, HXShareServiceDidFailToLoginNotification,
              HXShareServiceDidCancelLoginNotification, HXShareServiceDidShareMessageNotification,
              HXShareServiceDidFailToShareMessageNotification, HXShareServiceDidLoadUserInfoNotification,
              HXShareServiceDidFailToLoadUserInfoNotification, HXShareServiceDidLogoutNotification}) {
            observations.push_back(ns::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const ns::Notification& n) {
                    names.push_back(n.name + " " +
                                    std::to_string(HXShareServiceHandler::serviceTypeForNotification(n)));
                    payloads.push_back(HXShareServiceHandler::userInfoForNotification(n));
                }));
        }
    }
    ShareNotifications(const ShareNotifications&) = delete;
    ShareNotifications& operator=(const ShareNotifications&) = delete;

    std::vector<std::string> names;
    std::vector<ns::Value> payloads;
    std::vector<ns::NotificationObservation> observations;  // after what they fill: they end first
};

}  // namespace share_testing
