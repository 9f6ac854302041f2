/*
 * Runs the article screen. On view load it builds a NewsWebPageLoader for the first address, then
 * the navigation bar, the cover, the "more" button and the hidden action menu, and it starts
 * watching the page's content size. Each content-size report runs initFooterView. That method
 * builds the footer's source-link and like buttons once, then moves them to just below the
 * content. The like button's state comes from an asynchronous lookup in the shared news manager,
 * and while that lookup runs isChecking_ holds taps off. Menu choices go to the share flow and the
 * news manager.
 */
#include "Content/NewsBrowserController.h"

#include <cstdint>
#include <limits>

#include "Content/NewsSimpleBrowserController.h"
#include "Core/CoreDunMar.h"
#include "Dispatch/Queue.h"
#include "Foundation/Log.h"
#include "Model/NewsManager.h"
#include "Render/Font.h"
#include "Render/Image.h"
#include "Share/HXEmailSharing.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/ImageView.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "Widgets/TipHandler.h"
#include "Widgets/UIScrollViewScrollsTopManage.h"

namespace {

// The same key path is used to add the observation in addNotifications and to remove it in the
// destructor, so the two must match.
constexpr const char* kContentSizeKeyPath = "contentSize";
// The like count in the look of a row's source line.
constexpr std::uint32_t kLikeTitleColor = 0x666666;
// Point size of the like count shown beside the footer's heart.
constexpr double kLikeTitleFontSize = 11;

// Only the bare number with no label, so 12 becomes "12" and 0 becomes "0".
std::string likeTitle(std::int32_t count) {
    return std::to_string(count);
}

}  // namespace

// Removal is tied to the flag: if the view never loaded there is no loader and nothing was
// registered, so nothing is removed.
NewsBrowserController::~NewsBrowserController() {
    if (observingContentSize_ && pageLoader_ && pageLoader_->webView()) {
        pageLoader_->webView()->scrollView()->removeObserver(this, kContentSizeKeyPath);
    }
}

// Marks the screen as opened for a microblog page. viewDidLoad then installs link interception at
// level 0, and backButtonPressed passes both values on to goBack.
void NewsBrowserController::initWithWeiboUrlString(const std::optional<std::string>& url, long level) {
    firstUrl_ = url;
    shouldNotClose_ = true;
    level_ = level;
}

// Returns a reference, so with no loader it must point at a function-local static empty pointer
// rather than a temporary; callers test it before use.
const std::shared_ptr<ui::WebView>& NewsBrowserController::webView() const {
    static const std::shared_ptr<ui::WebView> none;
    return pageLoader_ ? pageLoader_->webView() : none;
}

std::shared_ptr<HXActivityIndicatorCoverView> NewsBrowserController::coverView() const {
    return pageLoader_ ? pageLoader_->coverView() : nullptr;
}

// addNotifications runs last because it returns at once when the web view does not exist yet, and
// initWebview creates that web view.
void NewsBrowserController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    if (currentAbstract_) HXSetNavigationTitle(currentAbstract_->title().value_or(""), *this);

    // shared_from_this needs the controller to be owned by a shared_ptr before the view loads;
    // otherwise it throws std::bad_weak_ptr.
    auto self = std::static_pointer_cast<NewsBrowserController>(shared_from_this());
    shareFlow_->shareFromScreen(self);
    // The interceptor holds only a weak pointer, so the loader, which the screen owns, does not
    // keep the screen alive.
    std::weak_ptr<NewsBrowserController> weak = self;

    NewsWebPageLoader::Options options;
    options.blankForEmptyAddress = true;
    options.bottomInset = kFooterInset;
    pageLoader_ = std::make_shared<NewsWebPageLoader>(*this, firstUrl_, options);
    // Only a microblog screen at level 0 reroutes tapped links; deeper levels let the page follow
    // them.
    if (shouldNotClose_ && level_ == 0) {
        pageLoader_->interceptLink = [weak](const net::URLRequest& request, long type) {
            auto screen = weak.lock();
            // A tap that comes after the screen is gone, or that openWeiboLink does not take,
            // yields false.
            return screen && NewsSimpleBrowserController::openWeiboLink(*screen, request, type);
        };
    }
    pageLoader_->initWebview();
    initNavigationBar();
    pageLoader_->initCoverView();
    initRightBarButtonImage();
    initPopView();
    addNotifications();
}

void NewsBrowserController::viewWillAppear(bool animated) {
    HXViewController::viewWillAppear(animated);
    // The page takes the scroll-to-top behaviour while the screen is shown; viewWillDisappear
    // turns it off again.
    if (webView()) UIScrollViewScrollsTopManage::setHx_scrollsToTop(*webView()->scrollView(), true);
}

void NewsBrowserController::viewWillDisappear(bool animated) {
    HXViewController::viewWillDisappear(animated);
    if (webView()) UIScrollViewScrollsTopManage::setHx_scrollsToTop(*webView()->scrollView(), false);
}

void NewsBrowserController::slideNavigationControllerWillPopViewController(
    HXSlideNavigationController& /*container*/, HXViewController& /*screen*/) {
    // The cover is released as the slide container starts to pop this screen.
    if (pageLoader_) pageLoader_->releaseCover();
}

void NewsBrowserController::initNavigationBar() {
    auto self = std::static_pointer_cast<NewsBrowserController>(shared_from_this());
    // The left item closes the screen through closeButtonPressed and closeMethod_; it does not
    // step back through the page's history.
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "closeButtonPressed:", &NewsBrowserController::closeButtonPressed}));
}

void NewsBrowserController::initRightBarButtonImage() {
    auto self = std::static_pointer_cast<NewsBrowserController>(shared_from_this());
    navigationItem()->setRightBarButtonItem(UIBarButtonItemHelpers::rightBarButtonItemWithImageName(
        "nav_browser_more_icon", {self, "rightBtnPress", &NewsBrowserController::rightBtnPress}));
}

void NewsBrowserController::initPopView() {
    // The menu covers the area under the bar. For example, with a 64-point bar and a 667-point
    // view, its frame is y 64 and height 603, at full screen width.
    const double top = navigationBarHeight();
    popView_ = HXBrowserPopView::initNoDownLoadWithFrame(
        {0, top, ui::Screen::mainScreen().bounds().size.width, view()->bounds().size.height - top});
    popView_->setDelegate(std::static_pointer_cast<NewsBrowserController>(shared_from_this()));
    view()->addSubview(popView_);
    // Starts hidden; rightBtnPress toggles it.
    popView_->hide();
}

void NewsBrowserController::addNotifications() {
    if (!webView()) return;
    // The page's scroll view has its size already (the bounds, before any page), and a page shorter than
    // the screen does not change it: the first report comes at once.
    webView()->scrollView()->addObserver(
        this, kContentSizeKeyPath, ui::NSKeyValueObservingOptionNew | ui::NSKeyValueObservingOptionInitial,
        nullptr, [this](const std::string&, const ns::Dictionary&, void*) { initFooterView(); });
    // Tells the destructor there is an observation to remove.
    observingContentSize_ = true;
}

void NewsBrowserController::closeButtonPressed() {
    NewsWebPageClosing::closeButtonPressed(*this, closeMethod_);
}

void NewsBrowserController::backButtonPressed() {
    NewsSimpleBrowserController::goBack(*this, webView(), shouldNotClose_, level_, closeMethod_);
}

void NewsBrowserController::rightBtnPress() {
    if (!popView_) return;
    if (popView_->isShown()) {
        popView_->hide();
    } else {
        popView_->show();
    }
}

void NewsBrowserController::triggerRefresh() {
    if (pageLoader_) pageLoader_->triggerRefresh();
}

// Runs on the initial report and on every content-size change. The buttons are built only on the
// first call that has an item and a positive height; every call after that only moves them.
void NewsBrowserController::initFooterView() {
    if (!webView()) return;
    const ui::ScrollViewPtr& page = webView()->scrollView();
    const double height = page->contentSize().height;
    // A height of 0 means nothing is laid out yet. likeBtn_ marks that the footer already exists,
    // so it is never built twice.
    if (currentAbstract_ && !likeBtn_ && height > 0) {
        auto self = std::static_pointer_cast<NewsBrowserController>(shared_from_this());
        checkLinkBtn_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
        checkLinkBtn_->setImage(ui::Image::imageNamed("article_checkLink"), ui::UIControlStateNormal);
        checkLinkBtn_->addTarget(self, "checkLink", &NewsBrowserController::checkLink,
                                 ui::UIControlEventTouchUpInside);
        page->addSubview(checkLinkBtn_);

        likeBtn_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
        likeBtn_->setImage(ui::Image::imageNamed("cell_like"), ui::UIControlStateNormal);
        likeBtn_->setImage(ui::Image::imageNamed("cell_like_hl"), ui::UIControlStateSelected);
        likeBtn_->setImageEdgeInsets({0, -5, 0, 0});
        likeBtn_->setTitleColor(UIColorHelper::colorWithHex(kLikeTitleColor), ui::UIControlStateNormal);
        likeBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(kLikeTitleFontSize));
        likeBtn_->setTitle(likeTitle(currentAbstract_->likeNum()), ui::UIControlStateNormal);
        likeBtn_->addTarget(self, "addLike", &NewsBrowserController::addLike,
                            ui::UIControlEventTouchUpInside);
        page->addSubview(likeBtn_);
        // Looks the like up right after the button exists, so an item liked earlier starts out
        // selected.
        checkLikeState();
    }
    // Under the content, moving with it; the bottom inset leaves them room.
    const double top = height + kFooterGap;
    if (checkLinkBtn_) checkLinkBtn_->setFrame({kFooterGap, top, 65, 28});
    if (likeBtn_) likeBtn_->setFrame({ui::Screen::mainScreen().bounds().size.width - 90, top, 90, 28});
}

void NewsBrowserController::checkLikeState() {
    auto manager = sharedNewsManager();
    if (!manager || !currentAbstract_) return;
    // Stays set until the manager answers; addLike refuses taps in the meantime.
    isChecking_ = true;
    std::weak_ptr<NewsBrowserController> weak =
        std::static_pointer_cast<NewsBrowserController>(shared_from_this());
    manager->checkLikedStateWithAbstractId(
        currentAbstract_->abstractId(), [weak](const NewsManager::Text& abstractId, bool liked) {
            auto self = weak.lock();
            if (!self) return;
            // An answer is applied only if it is about the item still shown. It can select the
            // button, but it never clears it.
            if (liked && self->currentAbstract_ && abstractId == self->currentAbstract_->abstractId() &&
                self->likeBtn_) {
                self->likeBtn_->setSelected(true);
            }
            self->isChecking_ = false;
        });
}

void NewsBrowserController::addLike() {
    // Ignored while the lookup is pending, before the footer exists, or with no item.
    if (isChecking_ || !likeBtn_ || !currentAbstract_) return;
    if (likeBtn_->isSelected()) {
        ns::log("article " + currentAbstract_->abstractId().value_or("") + " is liked already");
        return;
    }
    // Shown as liked, and counted, only once stored: a like the store refused is told, and the button stays
    // for another try.
    auto manager = sharedNewsManager();
    if (!manager || !manager->setLikeWithAbstract(currentAbstract_)) {
        TipHandler::showTipOnlyTextWithNsstring(std::string(kTipLikeFailed));
        return;
    }
    likeBtn_->setSelected(true);
    // A count the server sent out of range stays where it is rather than wrapping round.
    const std::int32_t count = currentAbstract_->likeNum();
    // For example, 41 becomes 42, while 2147483647 stays 2147483647.
    if (count < std::numeric_limits<std::int32_t>::max()) currentAbstract_->setLikeNum(count + 1);
    likeBtn_->setTitle(likeTitle(currentAbstract_->likeNum()), ui::UIControlStateNormal);
    commitLikeAnimation();
}

void NewsBrowserController::commitLikeAnimation() {
    // The heart starts at scale 0 in the middle of the view, grows to 1.2 over 0.25 s and settles
    // to 1 over 0.1 s. It is removed 1 s later, and each closure holds it until then.
    auto heart = std::make_shared<ui::ImageView>(ui::Image::imageNamed("article_addLike"));
    const ui::Rect area = view()->bounds();
    heart->setCenter({area.size.width / 2, area.size.height / 2});
    heart->setTransform(ui::AffineTransformMakeScale(0, 0));
    view()->addSubview(heart);
    ui::View::animate(
        0.25, [heart] { heart->setTransform(ui::AffineTransformMakeScale(1.2, 1.2)); },
        [heart](bool) {
            ui::View::animate(
                0.1, [heart] { heart->setTransform(ui::AffineTransformMakeScale(1, 1)); },
                [heart](bool) {
                    dispatch::Queue::main()->after(1.0, [heart] { heart->removeFromSuperview(); });
                });
        });
}

// Opens the item's source link in a new plain browser screen with the item's title.
void NewsBrowserController::checkLink() {
    if (!currentAbstract_) return;
    auto page = std::make_shared<NewsSimpleBrowserController>();
    page->initWithMainPageUrlString(currentAbstract_->link());
    page->setNavTitle(currentAbstract_->title());
    UIViewControllerPushPop::pushViewController(*this, page, true);
}

void NewsBrowserController::didClickToShare() {
    // Sharing from the menu carries no copy text.
    shareBarItemAction(std::nullopt);
}

void NewsBrowserController::didClickToFavorite() {
    auto manager = sharedNewsManager();
    if (!manager || !currentAbstract_) return;
    // Works as a toggle. Removing shows its tip only when the delete succeeds; adding always shows
    // a tip, either the success text or the failure text.
    if (manager->isFavoriteWithAbstract(currentAbstract_)) {
        if (manager->deleteFavoriteWithAbstract(currentAbstract_)) {
            TipHandler::showTipOnlyTextWithNsstring(std::string(kNewsBrowserFavoriteRemovedText));
            // Opened from the favourites list, the screen closes once the item leaves that list.
            if (isFromMyCollect_) closeButtonPressed();
        }
    } else {
        TipHandler::showTipOnlyTextWithNsstring(std::string(manager->setFavoriteWithAbstract(currentAbstract_)
                                                                ? kNewsBrowserFavoriteAddedText
                                                                : kTipCollectFailed));
    }
}

void NewsBrowserController::shareBarItemAction(const std::optional<std::string>& text) {
    shareFlow_->shareBarItemAction(text, currentAbstract_ ? currentAbstract_->link() : std::nullopt, true);
}

// With no item the message stays empty.
HXShareMessagePtr NewsBrowserController::configShareMessage(const std::optional<std::string>& text,
                                                            int serviceType) const {
    auto message = HXShareMessage::message();
    if (!currentAbstract_) return message;
    message->setTitle(currentAbstract_->title());
    message->setSummary(currentAbstract_->content());
    const auto& link = shareFlow_->weiboShortLink();
    // The short link is set only once it is present and non-empty; otherwise the message has no
    // link address.
    if (link && !link->empty()) message->setLinkUrl(link);
    if (text) message->setArticleCopyText(text);
    // The item's picture is attached only for services that sharesItemPicture accepts.
    if (NewsShareFlow::sharesItemPicture(serviceType)) message->setImageUrl(currentAbstract_->imageUrl());
    return message;
}

void NewsBrowserController::emailButtonAction() {
    // The e-mail carries the item's own link, never the short one.
    auto mail = HXEmailSharing::sharedHXEmailSharing();
    // With no item, the subject is empty and the body is built from two empty strings.
    const std::string title = currentAbstract_ ? currentAbstract_->title().value_or("") : "";
    const std::string link = currentAbstract_ ? currentAbstract_->link().value_or("") : "";
    mail->setSubject(title);
    mail->setBody(HXEmailSharing::shareBody(title, link));
    mail->setIsHtml(true);
    // This screen becomes the parent the mail composer is shown from.
    mail->setParentController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    mail->sendEMail();
}
