#pragma once
// NewsBrowserController: the article browser. It shows the item's title in its bar and loads the page it was
// made for into a web view under the bar when its view loads. Likes, favourites, sharing and the browser's
// menu come with the full browser. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Model/AbstractScreens.h"
#include "Shell/HXSlideNavigationControllerDelegate.h"
#include "Shell/HXViewController.h"
#include "UIKit/WebView.h"

class NewsBrowserController : public HXViewController,
                              public NewsBrowserControllerSetup,
                              public HXSlideNavigationControllerWillPop {
public:
    std::string className() const override { return "NewsBrowserController"; }

    // initWithMainPageUrlString:
    void initWithMainPageUrlString(const std::optional<std::string>& url) override { mainPageUrl_ = url; }
    const std::optional<std::string>& mainPageUrl() const { return mainPageUrl_; }
    void setCurrentAbstract(const AbstractPtr& abstract) override { currentAbstract_ = abstract; }
    const AbstractPtr& currentAbstract() const { return currentAbstract_; }
    // When set, removing the shown item from the favourites closes the browser (with the favourites).
    void setIsFromMyCollect(bool isFromMyCollect) override { isFromMyCollect_ = isFromMyCollect; }
    bool isFromMyCollect() const { return isFromMyCollect_; }

    void viewDidLoad() override;
    // The cover over the page goes with the screen.
    void slideNavigationControllerWillPopViewController(HXSlideNavigationController& container,
                                                        HXViewController& screen) override;

    // Made when the view loads.
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

private:
    std::optional<std::string> mainPageUrl_;
    AbstractPtr currentAbstract_;
    bool isFromMyCollect_ = false;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::View> coverView_;
};
