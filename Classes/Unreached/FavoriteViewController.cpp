/*
 * Runs the favourites screen. create sets bottom-bar hiding and the root-change observer.
 * viewDidLoad builds FavoriteNewsView, the read-result observer and the navigation buttons, and
 * every viewDidAppear asks the news manager for all favourites. Results reach
 * getFavoriteData_Notification, which refreshes the list and shows or hides the right button, and
 * a press on that button flips rightBarButtonState_ and starts or ends edit mode. The list calls
 * back through FavoriteNewsViewDelegate for row selection, an emptied list, swipe-back validity
 * and the button title.
 */
#include "FavoriteViewController.h"

#include "Content/HXTableView.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/UIViewControllerNews.h"
#include "Render/Font.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/NavigationItem.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/HXAlphaButton.h"
#include "Widgets/UIScrollViewScrollsTopManage.h"

std::shared_ptr<FavoriteViewController> FavoriteViewController::create() {
    auto screen = std::make_shared<FavoriteViewController>();
    screen->setHidesBottomBarWhenPushed(true);
    // Done here rather than in the constructor, because sharedAs needs the object to be owned by a
    // shared_ptr already, which make_shared has just ensured.
    screen->observeRootChanges();
    return screen;
}

FavoriteViewController::~FavoriteViewController() = default;

void FavoriteViewController::observeRootChanges() {
    std::weak_ptr<FavoriteViewController> weak = sharedAs<FavoriteViewController>();
    // The callback is bound to a weak pointer, so the observation does not own the controller.
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        WindowRootViewControllerDidChangeNotification, nullptr,
        ns::bindWeak(weak, &FavoriteViewController::handleRootViewControllerChanged)));
}

void FavoriteViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    initSubViews();
    initNotification();
    initNavigationBar();
    HXSetNavigationTitle("收藏", *this);
}

void FavoriteViewController::initSubViews() {
    view()->setBackgroundColor(ui::Color::whiteColor());
    const double top = navigationBarHeight();
    const ui::Rect area = view()->bounds();
    // Fills the area below the navigation bar: with bounds 320×568 and a 64-point bar the frame is
    // {0, 64, 320, 504}; flexible height lets it follow later height changes.
    favoriteNewsView_ = FavoriteNewsView::create({0, top, area.size.width, area.size.height - top});
    favoriteNewsView_->setBackgroundColor(ui::Color::whiteColor());
    favoriteNewsView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleHeight);
    // Stored as a weak_ptr, so the list does not keep its controller alive.
    favoriteNewsView_->setFavoriteNewsViewDelegate(
        std::static_pointer_cast<FavoriteNewsViewDelegate>(sharedAs<FavoriteViewController>()));
    view()->addSubview(favoriteNewsView_);
}

void FavoriteViewController::initNotification() {
    std::weak_ptr<FavoriteViewController> weak = sharedAs<FavoriteViewController>();
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        GetFavoriteData_Notification, nullptr,
        ns::bindWeak(weak, &FavoriteViewController::getFavoriteData_Notification)));
}

void FavoriteViewController::initNavigationBar() {
    auto self = sharedAs<FavoriteViewController>();
    rightButton_ = HXAlphaButton::buttonWithType(ui::UIButtonTypeCustom);
    rightButton_->setFrame({0, 0, 54, 44});
    rightButton_->setTitle(std::string(kEditTitle), ui::UIControlStateNormal);
    rightButton_->setContentHorizontalAlignment(ui::UIControlContentHorizontalAlignmentRight);
    rightButton_->titleLabel()->setFont(ui::Font::fontWithName("HelveticaNeue", 17));
    rightButton_->setTitleColor(UIColorHelper::colorWithHex(0xf84c4b), ui::UIControlStateNormal);
    std::weak_ptr<FavoriteViewController> weak = self;
    // Touch-up inside calls rightButtonPress; target and action both hold the controller weakly.
    rightButton_->addTarget(
        weak, "rightButtonPress:", ns::bindWeak(weak, &FavoriteViewController::rightButtonPress),
        ui::UIControlEventTouchUpInside);
    // The button sits in a plain 54×44 holder, which becomes the custom view of the right bar
    // item.
    auto holder = ui::View::create({0, 0, 54, 44});
    holder->setTag(10002);
    holder->addSubview(rightButton_);
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(holder));
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backToParentViewController", &FavoriteViewController::backToParentViewController}));
}

void FavoriteViewController::viewDidAppear(bool animated) {
    HXViewController::viewDidAppear(animated);
    if (favoriteNewsView_ && favoriteNewsView_->newsTableView()) {
        // A row opened earlier loses its highlight.
        for (const auto& cell : favoriteNewsView_->newsTableView()->visibleCells())
            if (auto row = std::dynamic_pointer_cast<FavoriteNewsCell>(cell)) row->showHighlighted(false);
        // didSelectWithFavoriteNewsView clears this when a row is opened, so coming back sets it
        // true again.
        favoriteNewsView_->setTableviewShowed(true);
        UIScrollViewScrollsTopManage::setHx_scrollsToTop(*favoriteNewsView_->newsTableView(), true);
    }
    // The list is read again on every appearance; without a news manager nothing is asked.
    getFavoriteData();
}

void FavoriteViewController::viewDidUnload() {
    HXViewController::viewDidUnload();
    // Clearing observations_ ends the read-result observation and also the root-change one
    // registered in create, while viewDidLoad registers only the read-result one again.
    favoriteNewsView_.reset();
    observations_.clear();
}

void FavoriteViewController::getFavoriteData() {
    if (auto news = newsManagerOf(*CoreDunMar::sharedCore()))
        news->getFavoriteAbstractsWithType(kFavoriteTypeAll);
}

void FavoriteViewController::getFavoriteData_Notification(const ns::Notification& notification) {
    // A notification with no user info is ignored, and so is one that arrives before the list view
    // exists or after unload.
    if (notification.userInfo.empty() || !favoriteNewsView_) return;
    std::optional<FavoriteNewsView::FavoriteList> favorites;
    // A missing or non-array entry leaves favorites as no list at all, which
    // refreshFavoriteNewsView receives as such. Elements that are not FavoriteAbstract objects are
    // skipped, so three values with one foreign object give a list of two.
    if (const ns::Array* rows = notification.userInfo[futherKey_FavoriteAbstracts].array()) {
        favorites.emplace();
        for (const ns::Value& row : *rows)
            if (auto favorite = row.objectAs<FavoriteAbstract>()) favorites->push_back(std::move(favorite));
    }
    favoriteNewsView_->refreshFavoriteNewsView(favorites);
    // The button shows when a list with at least one entry arrived; no list or an empty one hides
    // it.
    hiddenRightButton(!favorites || favorites->empty());
}

void FavoriteViewController::rightButtonPress() {
    // The state flips before the test, so the test reads the new value: from the initial false,
    // the first press makes it true and starts edit mode, and the second ends it.
    changerightButtonState();
    if (rightBarButtonState_)
        startEdit();
    else
        endEdit();
}

void FavoriteViewController::changerightButtonState() {
    rightBarButtonState_ = !rightBarButtonState_;
    if (!rightButton_) return;
    // The title follows the new state: true shows kDoneTitle, false shows kEditTitle.
    rightButton_->setTitle(std::string(rightBarButtonState_ ? kDoneTitle : kEditTitle),
                           ui::UIControlStateNormal);
    // Never shown again here: only a read with entries shows the button.
    if (favoriteNewsView_ && !favoriteNewsView_->dataSoureHaveData()) rightButton_->setHidden(true);
}

void FavoriteViewController::startEdit() {
    if (favoriteNewsView_) favoriteNewsView_->startEdit();
}

void FavoriteViewController::endEdit() {
    if (favoriteNewsView_) favoriteNewsView_->endEdit();
}

void FavoriteViewController::hiddenRightButton(bool hidden) {
    if (rightButton_) rightButton_->setHidden(hidden);
}

void FavoriteViewController::backToParentViewController() {
    // Pops this screen when it sits in a slide navigation stack; otherwise nothing happens.
    if (auto stack = slideNavigationController()) stack->popViewControllerAnimated(true);
}

void FavoriteViewController::handleRootViewControllerChanged(const ns::Notification&) {
    if (favoriteNewsView_) favoriteNewsView_->endDeleteStyleIfnecessary();
}

void FavoriteViewController::didSelectWithFavoriteNewsView(FavoriteNewsView& view,
                                                           const AbstractPtr& abstract) {
    // A null record opens nothing.
    if (abstract) UIViewControllerNews::pushViewControllerWithAbstract(*this, abstract);
    // Cleared even when nothing was pushed; viewDidAppear sets it again.
    view.setTableviewShowed(false);
}

void FavoriteViewController::deleteFavoriteNewsSingletonView() {
    if (!favoriteNewsView_ || !rightButton_) return;
    // Acts once the last favourite has gone: the button is deselected and hidden until a read with
    // entries shows it again.
    if (favoriteNewsView_->favoriteAbstractArray().empty()) {
        rightButton_->setSelected(false);
        rightButton_->setHidden(true);
    }
}

void FavoriteViewController::setPanIsValid(bool valid) {
    // Passes the list's swipe-back decision to HXViewController's setIsPanValid.
    setIsPanValid(valid);
}
