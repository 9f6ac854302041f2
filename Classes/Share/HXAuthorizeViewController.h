#pragma once
// HXAuthorizeViewController: a modal screen showing an outside service's OAuth page in a web view. Every
// decision is its delegate's: before each page loads the delegate is asked whether it may, and it is the
// delegate that recognises the redirect carrying the token and closes the screen. The screen loads the first
// page each time it is about to appear (never from the cache), spins while pages load, and offers a cancel
// button. Main thread.

#include <memory>
#include <string>

#include "Shell/HXViewController.h"
#include "UIKit/WebView.h"

namespace ui {
class ActivityIndicatorView;
}

class HXAuthorizeViewController;

class HXAuthorizeViewControllerDelegate {
public:
    virtual ~HXAuthorizeViewControllerDelegate() = default;
    // YES lets the page load.
    virtual bool authorizeViewControllerShouldStartLoadWithRequest(HXAuthorizeViewController& controller,
                                                                   const net::URLRequest& request) = 0;
    // The screen never sends it.
    virtual void authorizeViewControllerDidFailWithError(HXAuthorizeViewController& /*controller*/,
                                                         const ns::Error& /*error*/) {}
    virtual void authorizeViewControllerDidCancelAuthorize(HXAuthorizeViewController& /*controller*/) {}
};

class HXAuthorizeViewController : public HXViewController, public ui::WebViewDelegate {
public:
    static std::shared_ptr<HXAuthorizeViewController> initWithTitle(std::string title,
                                                                    std::string authorizeURL);
    HXAuthorizeViewController() = default;
    ~HXAuthorizeViewController() override;
    std::string className() const override { return "HXAuthorizeViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const net::URLRequest& request,
                                           long navigationType) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void cancelAuthorize();

    // How long the first page may take.
    static constexpr double kLoadTimeout = 60;

    std::shared_ptr<HXAuthorizeViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXAuthorizeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::string& navigationTitle() const { return navigationTitle_; }
    const std::string& authorizeURL() const { return authorizeURL_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }

private:
    void initNavigation();
    void releaseWebView();

    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    std::string navigationTitle_;
    std::string authorizeURL_;
    std::weak_ptr<HXAuthorizeViewControllerDelegate> delegate_;
};
