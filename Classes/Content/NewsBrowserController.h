#pragma once
// NewsBrowserController: the screen of one article: the page at the item's link, a footer under the page
// with the source-page button and the like button with its count, and the action menu behind the "more" bar
// button (share, favourite). Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Content/HXBrowserPopView.h"
#include "Content/NewsShareFlow.h"
#include "Content/NewsWebPageLoader.h"
#include "Model/AbstractScreens.h"
#include "Shell/HXSlideNavigationControllerDelegate.h"
#include "Shell/HXViewController.h"
#include "UIKit/Button.h"
#include "UIKit/WebView.h"

inline constexpr const char* kNewsBrowserFavoriteAddedText = "收藏成功";
inline constexpr const char* kNewsBrowserFavoriteRemovedText = "已取消收藏";

class NewsBrowserController : public HXViewController,
                              public NewsBrowserControllerSetup,
                              public HXSlideNavigationControllerWillPop,
                              public HXBrowserPopViewDelegate,
                              public HXBrowserPopViewShareDelegate,
                              public HXBrowserPopViewFavoriteDelegate {
public:
    ~NewsBrowserController() override;
    std::string className() const override { return "NewsBrowserController"; }

    // --- Made by the opener, set up before the push.
    // initWithMainPageUrlString:
    void initWithMainPageUrlString(const std::optional<std::string>& url) override { firstUrl_ = url; }
    // initWithWeiboUrlString:level: — links tapped in the page open in plain browsers at level 0.
    void initWithWeiboUrlString(const std::optional<std::string>& url, long level);
    void setCurrentAbstract(const AbstractPtr& abstract) override { currentAbstract_ = abstract; }
    const AbstractPtr& currentAbstract() const { return currentAbstract_; }
    // Opened from the favourites list: removing the favourite closes the screen.
    void setIsFromMyCollect(bool isFromMyCollect) override { isFromMyCollect_ = isFromMyCollect; }
    bool isFromMyCollect() const { return isFromMyCollect_; }
    // Kept, not shown.
    void setNavTitle(const std::optional<std::string>& title) { navTitle_ = title; }
    const std::optional<std::string>& navTitle() const { return navTitle_; }
    // 0 pop (default), 2 remove the enclosing navigation controller's view, any other dismiss.
    void setCloseMethod(long closeMethod) { closeMethod_ = closeMethod; }
    long closeMethod() const { return closeMethod_; }

    // --- View life
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void slideNavigationControllerWillPopViewController(HXSlideNavigationController& container,
                                                        HXViewController& screen) override;

    // --- Actions
    void closeButtonPressed();
    // The microblog-page back: through the page's history first.
    void backButtonPressed();
    // The "more" bar button: opens the menu, or closes it when open.
    void rightBtnPress();
    void didClickToShare() override;
    void didClickToFavorite() override;
    // The footer's buttons.
    void checkLink();
    void addLike();
    // The cover's retry.
    void triggerRefresh();
    // The footer under the page, placed from the page's content height.
    void initFooterView();

    // --- Sharing
    void shareBarItemAction(const std::optional<std::string>& text);
    void cellShareItemActionWithText(const std::optional<std::string>& text) { shareBarItemAction(text); }
    // The message for a share service: the item's title, text and picture, and the short link once it came.
    HXShareMessagePtr configShareMessage(const std::optional<std::string>& text, int serviceType) const;
    void emailButtonAction();
    const std::optional<std::string>& weiboShortLink() const { return shareFlow_->weiboShortLink(); }
    void setWeiboShortLink(const std::optional<std::string>& link) { shareFlow_->setWeiboShortLink(link); }

    // --- Parts, made when the view loads.
    const std::shared_ptr<ui::WebView>& webView() const;
    std::shared_ptr<HXActivityIndicatorCoverView> coverView() const;
    const std::shared_ptr<NewsWebPageLoader>& pageLoader() const { return pageLoader_; }
    const std::shared_ptr<NewsShareFlow>& shareFlow() const { return shareFlow_; }
    const ui::ButtonPtr& likeButton() const { return likeBtn_; }
    bool isChecking() const { return isChecking_; }
    bool noRequest() const { return pageLoader_ && pageLoader_->noRequest(); }

    // The footer's room under the page, and where its buttons sit below the content.
    static constexpr double kFooterInset = 57;
    static constexpr double kFooterGap = 15;

private:
    void initNavigationBar();
    void initRightBarButtonImage();
    void initPopView();
    void addNotifications();
    void checkLikeState();
    void commitLikeAnimation();

    std::optional<std::string> firstUrl_;
    long closeMethod_ = 0;
    bool shouldNotClose_ = false;
    long level_ = 0;
    AbstractPtr currentAbstract_;
    bool isFromMyCollect_ = false;
    std::optional<std::string> navTitle_;
    bool isChecking_ = false;
    std::shared_ptr<NewsWebPageLoader> pageLoader_;
    std::shared_ptr<NewsShareFlow> shareFlow_ = std::make_shared<NewsShareFlow>();
    ui::ButtonPtr checkLinkBtn_;
    ui::ButtonPtr likeBtn_;
    HXBrowserPopViewPtr popView_;
    bool observingContentSize_ = false;
};
