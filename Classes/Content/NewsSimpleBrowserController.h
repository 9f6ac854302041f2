#pragma once
// NewsSimpleBrowserController: one web page under a given title, nothing else (notices, the account screens'
// pages, the article browser's source page). Its back button walks back through the page's own history and
// closes the screen only when there is none. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Content/NewsWebPageLoader.h"
#include "Model/AbstractScreens.h"
#include "Shell/HXSlideNavigationControllerDelegate.h"
#include "Shell/HXViewController.h"
#include "UIKit/WebView.h"

class NewsSimpleBrowserController : public HXViewController,
                                    public NewsSimpleBrowserControllerSetup,
                                    public HXSlideNavigationControllerWillPop {
public:
    std::string className() const override { return "NewsSimpleBrowserController"; }

    // initWithMainPageUrlString:
    void initWithMainPageUrlString(const std::optional<std::string>& url) override { firstUrl_ = url; }
    // initWithWeiboUrlString:level: — microblog-page mode: at level 0 a tapped link opens a new browser at
    // level 1, whose back pops it.
    void initWithWeiboUrlString(const std::optional<std::string>& url, long level);
    // Shown in the bar once the view loads.
    void setNavTitle(const std::optional<std::string>& title) override { navTitle_ = title; }
    const std::optional<std::string>& navTitle() const { return navTitle_; }
    // 0 pop (default), 2 remove the enclosing navigation controller's view, any other dismiss.
    void setCloseMethod(long closeMethod) { closeMethod_ = closeMethod; }
    long closeMethod() const { return closeMethod_; }
    bool shouldNotClose() const { return shouldNotClose_; }
    long level() const { return level_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void slideNavigationControllerWillPopViewController(HXSlideNavigationController& container,
                                                        HXViewController& screen) override;

    void backButtonPressed();
    void closeButtonPressed();
    void triggerRefresh();

    // Made when the view loads.
    const std::shared_ptr<ui::WebView>& webView() const;
    std::shared_ptr<HXActivityIndicatorCoverView> coverView() const;
    const std::shared_ptr<NewsWebPageLoader>& pageLoader() const { return pageLoader_; }
    bool noRequest() const { return pageLoader_ && pageLoader_->noRequest(); }

    // The back of the web screens: in microblog-page mode at level 1 the stack pops; else the page goes back
    // when it can; else, in microblog-page mode, the drawer container (none in this app) would slide; else
    // the screen closes by its close method.
    static void goBack(HXViewController& screen, const std::shared_ptr<ui::WebView>& webView,
                       bool shouldNotClose, long level, long closeMethod);
    // Microblog-page mode at level 0: a tapped link other than "mailto:" opens in a new browser at level 1,
    // pushed from the sender. YES when it did.
    static bool openWeiboLink(HXViewController& sender, const net::URLRequest& request, long navigationType);

private:
    std::optional<std::string> firstUrl_;
    std::optional<std::string> navTitle_;
    long closeMethod_ = 0;
    bool shouldNotClose_ = false;
    long level_ = 0;
    std::shared_ptr<NewsWebPageLoader> pageLoader_;
};
