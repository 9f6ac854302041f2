/*
 * Builds the category-grid screen. The constructor turns a fixed table into channels and icon
 * names and starts listening for abstract lists. viewDidLoad lays out a placeholder picture and a
 * scrolling grid of buttons, then asks the news manager for the carousel channel's abstracts. The
 * answer comes back as a shared notification, filtered down to this screen's own channel, and
 * fills a focus-picture view made over the placeholder on first use. Each button's tag carries its
 * category's place, which btnPress turns back into a channel for the delegate before popping the
 * screen.
 */
#include "Content/RecommandCategoryController.h"

#include "Content/NewsPageParts.h"
#include "Core/CoreDunMar.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/UIViewControllerNews.h"
#include "Net/Reachability.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/HXImageScrollView.h"

namespace {

struct Category {
    const char* name;
    const char* cId;
    const char* icon;
};

// Table order sets the grid order and each button's tag; each entry's cId becomes its channel's
// id.
constexpr Category kCategories[] = {
    {"每日推荐", "10", "recommand_all"}, {"新闻推荐", "1", "recommand_news"},
    {"旅行", "2", "recommand_travel"},   {"音乐推荐", "4", "recommand_music"},
    {"曼风", "5", "recommand_fengsu"},   {"美食", "6", "recommand_meishi"},
    {"摄影", "7", "recommand_sheying"},  {"视频", "12", "recommand_bbs"},
    {"人物", "3", "recommand_people"},
};

// A button's tag is this base plus its place, so the fourth category's button is tagged 103;
// btnPress subtracts the base again.
constexpr long kButtonTagBase = 100;
// The distance between button origins, 73-point buttons plus the gap, so the columns start at 17,
// 123.5 and 230.
constexpr double kButtonStep = 106.5;

}  // namespace

RecommandCategoryController::RecommandCategoryController() {
    setHasNavigationBar(true);
    initCategoryData();
    initRecommandChannel();
    // Observed from construction, before the view exists; a list that arrives then is dropped by
    // the isViewLoaded check.
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        kGetAbstractsList_Notification, nullptr,
        [this](const ns::Notification& notification) { getAbstractsList_Notification(notification); }));
}

RecommandCategoryController::~RecommandCategoryController() = default;

void RecommandCategoryController::initCategoryData() {
    for (const Category& category : kCategories) {
        auto channel = std::make_shared<Channel>();
        channel->setName(std::string(category.name));
        channel->setCId(std::string(category.cId));
        categoryArray_.push_back(channel);
        iconArray_.emplace_back(category.icon);
    }
}

void RecommandCategoryController::initRecommandChannel() {
    recommandChannel_ = std::make_shared<Channel>();
    recommandChannel_->setCId(std::string("11"));
}

void RecommandCategoryController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle("推荐分类", *this);
    initNavigationBar();
    initLoadingView();
    initCategoryView();
    loadData();
}

void RecommandCategoryController::initNavigationBar() {
    NewsPageParts::addBackButton(*this);
}

void RecommandCategoryController::initLoadingView() {
    const double width = ui::Screen::mainScreen().bounds().size.width;
    loadingView_ = std::make_shared<ui::ImageView>(ui::Rect{0, navigationBarHeight(), width, kHeaderHeight});
    loadingView_->setContentMode(ui::UIViewContentModeCenter);
    loadingView_->setImage(ui::Image::imageNamed("feed_placeholder_large"));
    loadingView_->setBackgroundColor(RGBColor(247, 247, 247));
    view()->addSubview(loadingView_);
}

void RecommandCategoryController::initCategoryView() {
    const ui::Rect bounds = view()->bounds();
    categoryView_ = std::make_shared<ui::ScrollView>(
        ui::Rect{0, navigationBarHeight() + kHeaderHeight, bounds.size.width,
                 bounds.size.height - kHeaderHeight - navigationBarHeight()});
    const long count = static_cast<long>(categoryArray_.size());
    // Rounds up: nine categories make three rows, and ten would make four.
    const long rows = (count + 2) / 3;
    // Buttons target the screen weakly, so the grid does not keep its controller alive.
    // shared_from_this needs the controller to be owned by a shared pointer.
    std::weak_ptr<RecommandCategoryController> weak =
        std::static_pointer_cast<RecommandCategoryController>(shared_from_this());
    for (long row = 0; row < rows; ++row) {
        for (long column = 0; column < 3; ++column) {
            const long index = 3 * row + column;
            if (index >= count) break;
            auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
            button->setFrame({17 + column * kButtonStep, 17 + row * kButtonStep, 73, 73});
            button->setImage(ui::Image::imageNamed(iconArray_[index]), ui::UIControlStateNormal);
            button->setTag(kButtonTagBase + index);
            button->addTarget(
                weak, "btnPress:",
                [weak](ui::Control& sender, ui::Event*) {
                    auto self = weak.lock();
                    if (auto* pressed = dynamic_cast<ui::Button*>(&sender); self && pressed)
                        self->btnPress(*pressed);
                },
                ui::UIControlEventTouchUpInside);
            categoryView_->addSubview(button);
        }
    }
    // The height is rows times step plus the top margin: 3 × 106.5 + 17 = 336.5. The width is
    // fixed at 320.
    categoryView_->setContentSize({320, rows * kButtonStep + 17});
    view()->addSubview(categoryView_);
}

void RecommandCategoryController::loadData() {
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    if (!manager) return;
    auto reachability = CoreDunMar::sharedCore()->networkReachability();
    // Without network the stored carousel is used.
    const bool refresh = !reachability || reachability->currentReachabilityStatus() != net::NotReachable;
    // Asks for the first page of 20 carousel abstracts. A missing reachability object counts as
    // reachable, so refresh is off only when the status is NotReachable.
    manager->getAbstractsListWithChannel(recommandChannel_, 1, 20, refresh);
}

void RecommandCategoryController::getAbstractsList_Notification(const ns::Notification& notification) {
    const ns::Dictionary& info = notification.userInfo;
    auto channel = info[futherKey_Channel].objectAs<Channel>();
    // Every channel's list arrives through this notification; only a channel with the same class
    // and id as the carousel channel ("11") is taken.
    if (!channel || channel->className() != recommandChannel_->className() ||
        channel->cId() != recommandChannel_->cId())
        return;
    // The list needs HTTP 200 and a correct-data result; anything else leaves the placeholder in
    // place.
    if (info[http_responsecode].intValue() != 200 || info[receive_result].text() != data_correct) return;
    std::vector<AbstractPtr> items;
    if (const ns::Array* list = info[futherKey_AbstractsList].array())
        for (const ns::Value& value : *list)
            if (auto item = value.objectAs<Abstract>()) items.push_back(std::move(item));
    // Entries that are not abstracts are skipped; an empty list, or a view not yet loaded, changes
    // nothing.
    if (items.empty() || !isViewLoaded()) return;
    initHeaderView(items);
}

void RecommandCategoryController::initHeaderView(const std::vector<AbstractPtr>& items) {
    // Made for the first list only, at the placeholder's frame and added after it, so it sits on
    // top; later lists only refill it.
    if (!headerView_) {
        const double width = ui::Screen::mainScreen().bounds().size.width;
        headerView_ = HXImageScrollView::create({0, navigationBarHeight(), width, kHeaderHeight},
                                                static_cast<long>(navigationBarHeight()));
        headerView_->setImageScrollViewDelegate(
            std::static_pointer_cast<RecommandCategoryController>(shared_from_this()));
        view()->addSubview(headerView_);
    }
    // Laid out again each time before the new abstracts go in.
    headerView_->layout();
    headerView_->setAbstracts(items);
}

void RecommandCategoryController::imageScrollView(ui::View& /*imageScrollView*/,
                                                  const AbstractPtr& didSelectAbstract) {
    // A null abstract opens nothing.
    if (didSelectAbstract) UIViewControllerNews::pushViewControllerWithAbstract(*this, didSelectAbstract);
}

void RecommandCategoryController::btnPress(ui::Button& button) {
    const long index = button.tag() - kButtonTagBase;
    // A tag outside the table does nothing.
    if (index < 0 || index >= static_cast<long>(categoryArray_.size())) return;
    auto delegate = delegate_.lock();
    // Without a live delegate the choice is dropped and the grid stays on screen.
    if (!delegate) return;
    delegate->didSelectCategoryChannel(categoryArray_[index]);
    backToPre();
}

void RecommandCategoryController::backToPre() {
    UIViewControllerPushPop::popViewControllerAnimated(*this, true);
}
