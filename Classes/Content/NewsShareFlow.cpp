/*
 * Runs one screen's share sequence. shareBarItemAction asks for the short link, replaces and shows
 * the share board, and turns the screen's swipe-back off. The board's delegate callbacks then
 * route the choice and turn swipe-back on again. The short link is stored together with the long
 * address it was asked for, so weiboShortLinkFor can refuse a link made for another address.
 */
#include "Content/NewsShareFlow.h"

#include "Content/WeiboShortLink.h"
#include "Foundation/Thread.h"
#include "Foundation/Value.h"
#include "Share/HXShareEngine.h"
#include "Share/UIViewControllerShareHelper.h"
#include "Shell/HXViewController.h"

NewsShareFlow::~NewsShareFlow() {
    // Detaches the last board so its later callbacks no longer reach this flow.
    if (shareBoardView_) shareBoardView_->setDelegate({});
}

void NewsShareFlow::generateWeiboShortLink(const Text& longUrl, bool onlyOnce) {
    NS_ASSERT_MAIN_THREAD();
    if (onlyOnce && weiboShortLink_ && !weiboShortLink_->empty()) return;
    std::weak_ptr<NewsShareFlow> weak = weak_from_this();
    // The link and its long address are written together, and only if the answer arrives while the
    // flow still exists.
    WeiboShortLink::generateWeiboShortLink(longUrl, screen_, [weak, longUrl](const std::string& link) {
        if (auto self = weak.lock()) {
            self->weiboShortLink_ = link;
            self->weiboShortLinkLongUrl_ = longUrl;
        }
    });
}

NewsShareFlow::Text NewsShareFlow::weiboShortLinkFor(const Text& longUrl) const {
    // Example: a link asked for track A is returned for A, but not for B, and not after
    // setWeiboShortLink has cleared the long address.
    if (!longUrl || !weiboShortLink_ || weiboShortLink_->empty() || weiboShortLinkLongUrl_ != longUrl)
        return {};
    return weiboShortLink_;
}

void NewsShareFlow::shareBarItemAction(const Text& text, const Text& longUrl, bool onlyOnce) {
    NS_ASSERT_MAIN_THREAD();
    generateWeiboShortLink(longUrl, onlyOnce);
    initShareBoard(text);
    setPanValid(false);
}

void NewsShareFlow::initShareBoard(const Text& text) {
    NS_ASSERT_MAIN_THREAD();
    // Detaching the old board first keeps its callbacks from landing here once it is replaced.
    if (shareBoardView_) shareBoardView_->setDelegate({});
    shareBoardView_ = HXShareBoardView::initShareBoardViewWithShareServices(
        HXShareEngine::defaultEngine().availableServices(), nullptr, 0);
    shareBoardView_->setDelegate(weak_from_this());
    if (text) shareBoardView_->setArticleCopyText(text);
    shareBoardView_->show();
}

void NewsShareFlow::shareBoardViewDidCancel() {
    NS_ASSERT_MAIN_THREAD();
    setPanValid(true);
}

void NewsShareFlow::shareBoardViewDismiss() {
    NS_ASSERT_MAIN_THREAD();
    setPanValid(true);
}

void NewsShareFlow::shareBoardViewDidSelectButton(const HXShareBoardItemPtr& item,
                                                  const std::optional<std::string>& articleCopyText) {
    NS_ASSERT_MAIN_THREAD();
    // A null item gives type 0, which falls through to the service branch.
    const int type = item ? ns::Value(item->shareBoardItemIdentifier()).intValue() : 0;
    if (type == kNewsShareSaveToAlbumItem) {
        // Nothing to save from a content screen.
    } else if (type == kNewsShareEmailItem) {
        if (emailButtonAction) emailButtonAction();
    } else if (auto screen = screen_.lock(); screen && configShareMessage) {
        UIViewControllerShareHelper::shareMessage(screen, configShareMessage(articleCopyText, type), type);
    }
    // Swipe-back comes back on after every choice, including the ones that do nothing.
    setPanValid(true);
}

void NewsShareFlow::setPanValid(bool valid) {
    if (auto screen = screen_.lock()) screen->setIsPanValid(valid);
}

bool NewsShareFlow::sharesItemPicture(int serviceType) {
    // Every service the share routing hands the message to shows the item's picture.
    return UIViewControllerShareHelper::routesServiceType(serviceType);
}
