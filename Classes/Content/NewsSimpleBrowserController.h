#pragma once
// NewsSimpleBrowserController: the plain page browser a notice opens, with the notice's title in its bar. The
// platform has no web view yet, so the page shows as its address. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Model/AbstractScreens.h"
#include "Shell/HXSlideNavigationControllerDelegate.h"
#include "Shell/HXViewController.h"
#include "UIKit/Label.h"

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

    const std::shared_ptr<ui::Label>& pageLabel() const { return pageLabel_; }

private:
    std::optional<std::string> mainPageUrl_;
    std::optional<std::string> navTitle_;
    std::shared_ptr<ui::Label> pageLabel_;
    std::shared_ptr<ui::View> coverView_;
};
