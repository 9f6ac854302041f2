#pragma once
// NewsSimpleBrowserController: the plain page browser a notice opens, with the notice's title in its bar and
// the page in a web view under it. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Model/AbstractScreens.h"
#include "Shell/HXSlideNavigationControllerDelegate.h"
#include "Shell/HXViewController.h"
#include "UIKit/WebView.h"

class NewsSimpleBrowserController : public HXViewController,
                                    public NewsSimpleBrowserControllerSetup,
                                    public HXSlideNavigationControllerWillPop {
public:
    std::string className() const override { return "NewsSimpleBrowserController"; }

    void initWithMainPageUrlString(const std::optional<std::string>& url) override { mainPageUrl_ = url; }
    const std::optional<std::string>& mainPageUrl() const { return mainPageUrl_; }
    // Shown in the bar once the view loads.
    void setNavTitle(const std::optional<std::string>& title) override { navTitle_ = title; }
    const std::optional<std::string>& navTitle() const { return navTitle_; }

    void viewDidLoad() override;
    void slideNavigationControllerWillPopViewController(HXSlideNavigationController& container,
                                                        HXViewController& screen) override;

    // Made when the view loads.
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

private:
    std::optional<std::string> mainPageUrl_;
    std::optional<std::string> navTitle_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::View> coverView_;
};
