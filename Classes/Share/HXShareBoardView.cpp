/*
 * Builds the share sheet in one pass inside the factory: the entry list with its extra buttons,
 * the mask, a grid of item buttons that sets the board's height, then the cancel button, all
 * before board and mask join the container. Board and mask animate together: showing dims the mask
 * and shrinks it to the area above the board, hiding restores it and slides the board below the
 * bottom edge, after which both are removed and the delegate told. The closing paths differ in
 * whether they report a cancel and whether they ask the full-screen mask to go.
 */
#include "Share/HXShareBoardView.h"

#include <cmath>

#include "Foundation/BindWeak.h"
#include "Foundation/NotificationCenter.h"
#include "Model/NotificationVocabulary.h"
#include "Render/Font.h"
#include "Render/Image.h"
#include "UIKit/Application.h"
#include "UIKit/Button.h"
#include "UIKit/Device.h"
#include "UIKit/Event.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/Screen.h"
#include "UIKit/TapGestureRecognizer.h"
#include "Utility/UIColorHelper.h"
#include "Utility/UIDeviceHelpers.h"
#include "Widgets/HXBlurView.h"
#include "Widgets/HXFullMask.h"

namespace {

// The rows sit 20 points below the board's top edge; the cancel button takes the last 50.
constexpr double kRowsTop = 20;
constexpr double kMaskAlphaShown = 0.8;
// Below system 7 the status bar is not drawn over, so the shown board stands 20 points higher.
constexpr double kLegacyStatusBarOffset = 20;

ui::Size screenSize() {
    return ui::Screen::mainScreen().bounds().size;
}

}  // namespace

// Empty: setup needs self(), which shared_from_this cannot give inside a constructor, so it
// happens in the factory.
HXShareBoardView::HXShareBoardView() : ui::View(ui::Rect{}) {}

HXShareBoardView::~HXShareBoardView() = default;

std::shared_ptr<HXShareBoardView> HXShareBoardView::self() {
    return std::static_pointer_cast<HXShareBoardView>(shared_from_this());
}

std::shared_ptr<HXShareBoardView> HXShareBoardView::initShareBoardViewWithShareServices(
    const std::vector<HXShareServicePtr>& shareServices, const ui::ViewPtr& parentView,
    int shareBoardViewType) {
    // Copies the services into the generic entry list; each stays a service and is resolved to its
    // information when its button is built.
    return initShareBoardViewWithShareServices(ShareItems(shareServices.begin(), shareServices.end()),
                                               parentView, shareBoardViewType);
}

std::shared_ptr<HXShareBoardView> HXShareBoardView::initShareBoardViewWithShareServices(
    ShareItems shareServices, const ui::ViewPtr& parentView, int shareBoardViewType) {
    // Starts zero-height one screen-height down, below the visible area; setUpShareBoardItemViews
    // later gives it its height.
    auto board = std::make_shared<HXShareBoardView>();
    const ui::Size screen = screenSize();
    board->setBackgroundColor(ui::Color::clearColor());
    board->setFrame({0, screen.height, screen.width, 0});

    // Made before the grid because setUpShareBoardItemViews resizes it to the board's bounds.
    board->blurView_ = std::make_shared<HXBlurView>(ui::Rect{0, 0, screen.width, 0});
    board->blurView_->setBlurTintColor(UIColorHelper::colorWithHex(0xffffff));
    board->addSubview(board->blurView_);

    // A parent view selects the landscape layout: screen width and height swap, so the board
    // starts at y equal to the screen width and spans the screen height.
    if (parentView) {
        board->isVideo_ = true;
        board->setFrame({0, screen.width, screen.height, 0});
    }
    board->shareItemServices_ = std::move(shareServices);
    // Extra buttons follow the given entries, save to album before e-mail, so they fill the last
    // grid slots.
    if (shareBoardViewType == 1) board->addDownloadButton();
    board->addEmailButton();

    board->setUpMaskView();
    if (parentView) {
        const ui::Rect parentFrame = parentView->frame();
        board->maskView_->setFrame({parentFrame.origin.x, parentFrame.origin.y, screen.height, screen.width});
    }
    board->setUpShareBoardItemViews();
    // Must follow the grid: the cancel button's place is read from the bounds the grid just set.
    board->setUpCancelButton();

    const ui::ViewPtr container = parentView ? parentView : HXFullMask::superView();
    // Mask first, so the board sits above it. With no container, neither is added.
    if (container) {
        container->addSubview(board->maskView_);
        container->addSubview(board);
    }
    board->observeNotifications();
    return board;
}

ui::Size HXShareBoardView::layoutSize() const {
    const ui::Size screen = screenSize();
    return isVideo_ ? ui::Size{screen.height, screen.width} : screen;
}

// Video layout: 7 columns on a 4-inch retina device, otherwise 6; the portrait layout uses
// kColumns.
int HXShareBoardView::columns() const {
    if (!isVideo_) return kColumns;
    return UIDeviceHelpers::is4InchRetinaDisplay(ui::Device::currentDevice()) ? 7 : 6;
}

double HXShareBoardView::hiddenY() const {
    return layoutSize().height;
}

// Example: a 568-point layout height and a 316-point board give a shown y of 252, or 232 in
// portrait on system 6 or earlier.
double HXShareBoardView::shownY() const {
    const double y = hiddenY() - frame().size.height;
    if (!isVideo_ && UIDeviceHelpers::hx_isIOS6OrEarlier(ui::Device::currentDevice()))
        return y - kLegacyStatusBarOffset;
    return y;
}

void HXShareBoardView::addDownloadButton() {
    shareItemServices_.push_back(std::make_shared<HXShareBoardButtonInfo>(
        HXShareBoardButtonTypeSaveToAlbum, "保存至相册", "share_panel_download_icon.png",
        "share_panel_download_icon_hl.png"));
}

void HXShareBoardView::addEmailButton() {
    shareItemServices_.push_back(std::make_shared<HXShareBoardButtonInfo>(
        HXShareBoardButtonTypeEmail, "邮箱", "share_panel_email.png", "share_panel_email_hl.png"));
}

void HXShareBoardView::setUpMaskView() {
    maskView_ = ui::View::create({0, 0, frame().size.width, screenSize().height});
    maskView_->setBackgroundColor(UIColorHelper::colorWithHex(0x333333));
    maskView_->setAlpha(0);
    // The tap holds the board weakly, so the mask it sits on does not keep the board alive.
    std::weak_ptr<HXShareBoardView> weak = self();
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget({}, "tapGersturesHiddenView",
                   ns::bindWeak(weak, &HXShareBoardView::tapGersturesHiddenView));
    maskView_->addGestureRecognizer(tap);
}

// Worked example, portrait, nine entries: entry 5 falls in column 1, row 1, at x 22 + 72 = 94, y
// 20 + 82 = 102; rows round up to 3, so the board is 3 * 82 + 50 + 20 = 316 points tall. Wider
// video rows start at 38 for 7 columns, 30 for 6.
void HXShareBoardView::setUpShareBoardItemViews() {
    const int perRow = columns();
    double left = 22;
    if (isVideo_) left = perRow == 7 ? 38 : 30;
    auto delegateSelf = std::static_pointer_cast<HXShareBoardItemDelegate>(self());
    for (std::size_t i = 0; i < shareItemServices_.size(); ++i) {
        const double x = left + kColumnStep * static_cast<double>(i % perRow);
        const double y = kRowsTop + kRowStep * static_cast<double>(i / perRow);
        auto item = HXShareBoardItem::initWithFrame({x, y, kItemWidth, kItemHeight});
        const auto& entry = shareItemServices_[i];
        // A service is asked for its information; otherwise the entry itself must be information.
        // An entry that is neither gets a button with no icon, title or identifier.
        HXShareServiceInfoPtr info;
        if (auto service = std::dynamic_pointer_cast<HXShareService>(entry))
            info = service->serviceInfo();
        else
            info = std::dynamic_pointer_cast<HXShareServiceInfo>(entry);
        if (info) {
            auto button = std::dynamic_pointer_cast<HXShareBoardButtonInfo>(info);
            // Extra buttons use their button type, not the inherited service type 1, so the
            // identifier tells e-mail and save to album apart.
            item->setShareBoardItemIdentifier(
                std::to_string(button ? button->buttonType() : info->serviceType()));
            item->setImage(ui::Image::imageNamed(info->iconName()), ui::UIControlStateNormal);
            item->setImage(ui::Image::imageNamed(info->highlightIconName()), ui::UIControlStateHighlighted);
            item->setTitle(info->serviceName(), ui::UIControlStateNormal);
        }
        item->setDelegate(delegateSelf);
        addSubview(item);
    }
    // Integer division rounding up; an empty list gives zero rows and a board of just the top gap
    // and the cancel button, 70 points.
    const auto rows = static_cast<double>((shareItemServices_.size() + perRow - 1) / perRow);
    ui::Rect boardFrame = frame();
    boardFrame.size.height = rows * kRowStep + kCancelHeight + kRowsTop;
    setFrame(boardFrame);
    blurView_->setFrame(bounds());
}

void HXShareBoardView::setUpCancelButton() {
    const ui::Rect board = bounds();
    auto cancel = std::make_shared<ui::Button>(
        ui::Rect{0, board.size.height - kCancelHeight, board.size.width, kCancelHeight});
    cancel->setTitle(std::string("取消"), ui::UIControlStateNormal);
    cancel->titleLabel()->setFont(ui::Font::systemFontOfSize(18));
    cancel->setTitleColor(UIColorHelper::colorWithHex(0x333333), ui::UIControlStateNormal);
    auto line = ui::View::create({0, 0, board.size.width, 0.5});
    line->setBackgroundColor(UIColorHelper::colorWithHex(0xbababa));
    cancel->addSubview(line);
    std::weak_ptr<HXShareBoardView> weak = self();
    cancel->addTarget({}, "cancelAction:", ns::bindWeak(weak, &HXShareBoardView::cancelAction),
                      ui::UIControlEventTouchUpInside);
    addSubview(cancel);
}

void HXShareBoardView::observeNotifications() {
    // Both observers hold the board weakly, and the observations end with the board, so nothing
    // fires after it is gone.
    std::weak_ptr<HXShareBoardView> weak = self();
    auto& center = ns::NotificationCenter::defaultCenter();
    // hidden() is overloaded (one takes a completion), so it is named in a lambda.
    observations_.push_back(center.observe(ui::UIApplicationDidEnterBackgroundNotification, nullptr,
                                           [weak](const ns::Notification&) {
                                               if (auto board = weak.lock()) board->hidden();
                                           }));
    observations_.push_back(
        center.observe(WindowRootViewControllerDidChangeNotification, nullptr,
                       ns::bindWeak(weak, &HXShareBoardView::handleRootViewControllerChanged)));
}

void HXShareBoardView::show() {
    shareViewShowAnimation();
}

void HXShareBoardView::hidden() {
    HXFullMask::windowScaleAndRemoveMaskAnimationCompletion({});
    shareViewHiddenAnimation();
}

void HXShareBoardView::hidden(const std::function<void(bool)>& completion) {
    shareViewHiddenAnimation();
    // The completion runs only when the mask removal reports finished, and then with true.
    HXFullMask::windowScaleAndRemoveMaskAnimationCompletion([completion](bool finished) {
        if (finished && completion) completion(true);
    });
}

void HXShareBoardView::cancelAction() {
    if (auto target = delegate()) target->shareBoardViewDidCancel();
    HXFullMask::windowScaleAndRemoveMaskAnimationCompletion({});
    shareViewHiddenAnimation();
}

void HXShareBoardView::tapGersturesHiddenView() {
    if (auto target = delegate()) target->shareBoardViewDidCancel();
    shareViewHiddenAnimation();
}

void HXShareBoardView::touchesEnded(const ui::TouchSet& touches, ui::Event* /*event*/) {
    // Touches on a button are the button's; a touch ending elsewhere on the board is a cancel. The fingers of
    // one gesture can end together or one by one, in one call or several: the board, which closes with the
    // first, is cancelled once.
    if (touches.empty() || cancelledByTouch_) return;
    // Set before cancelAction, so any later touchesEnded, even one during the slide away, returns
    // early.
    cancelledByTouch_ = true;
    cancelAction();
}

void HXShareBoardView::handleRootViewControllerChanged() {
    hidden();
}

void HXShareBoardView::shareBoardItemDidSelected(const HXShareBoardItemPtr& item) {
    // Weak capture: if the board is freed before the completion runs, the selection is dropped.
    // The passage is read when the completion runs, so the value set by then is what the delegate
    // gets.
    std::weak_ptr<HXShareBoardView> weak = self();
    hidden([weak, item](bool) {
        auto board = weak.lock();
        if (!board) return;
        if (auto target = board->delegate())
            target->shareBoardViewDidSelectButton(item, board->articleCopyText_);
    });
}

void HXShareBoardView::shareViewShowAnimation() {
    auto board = self();
    ui::View::animate(kAnimationDuration, [board] {
        board->maskView_->setAlpha(kMaskAlphaShown);
        ui::Rect mask = board->maskView_->frame();
        // The mask shrinks by the board's height so it covers only the area above the shown board,
        // where a tap cancels.
        mask.size.height -= board->frame().size.height;
        board->maskView_->setFrame(mask);
        ui::Rect frame = board->frame();
        frame.origin.y = board->shownY();
        board->setFrame(frame);
    });
}

void HXShareBoardView::shareViewHiddenAnimation() {
    auto board = self();
    ui::View::animate(
        kAnimationDuration,
        [board] {
            board->maskView_->setAlpha(0);
            ui::Rect mask = board->maskView_->frame();
            board->maskView_->setFrame({0, 0, mask.size.width, screenSize().height});
            ui::Rect frame = board->frame();
            frame.origin.y = board->hiddenY();
            board->setFrame(frame);
        },
        [board](bool) {
            // The delegate hears of the dismissal before mask and board leave the view tree; the
            // strong capture keeps the board alive until here.
            if (auto target = board->delegate()) target->shareBoardViewDismiss();
            board->maskView_->removeFromSuperview();
            board->removeFromSuperview();
        });
}
