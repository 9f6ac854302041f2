/*
 * Turns an upward pull past the end of a table view into a load. attach records the table's bottom
 * inset and observes its contentOffset. Each new offset goes through observeValue to setOffset,
 * which moves the status between normal, pulling and loading. Releasing a drag past the trigger
 * switches to loading and sends ValueChanged, and a tap on the control starts loading through
 * sendAction. Title and spinner follow the status in setStatus, and endLoading ends a load.
 */
#include "Widgets/HXLoadMoreControl.h"

#include "Foundation/Bundle.h"
#include "Render/Font.h"
#include "UIKit/KeyValueObserving.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/HXRefreshControl.h"

namespace {

constexpr const char* kContentOffset = "contentOffset";
constexpr double kSpinnerX = 60;

}  // namespace

std::string HXLoadMoreControl::localized(const char* key) {
    return ns::Bundle::main().localizedString(key, {}, kHXLoadMoreControlTable);
}

// The table view is observed only through attach, so a control made with the constructor alone
// never reacts to scrolling.
std::shared_ptr<HXLoadMoreControl> HXLoadMoreControl::initWithFrame(
    const ui::Rect& frame, const std::shared_ptr<ui::TableView>& tableView) {
    auto control = std::make_shared<HXLoadMoreControl>(frame);
    control->attach(tableView);
    return control;
}

HXLoadMoreControl::HXLoadMoreControl(const ui::Rect& frame) : ui::Button(frame, ui::UIButtonTypeCustom) {}

HXLoadMoreControl::~HXLoadMoreControl() {
    removeObserver();
}

void HXLoadMoreControl::attach(const std::shared_ptr<ui::TableView>& tableView) {
    setBackgroundColor(ui::Color::clearColor());
    status_ = HXLoadMoreControlStatusNormal;
    pullingStatus_ = HXRefreshControlPullingStatusNone;
    lastOffset_ = 0;
    isDragged_ = false;
    // Offsets are measured net of this inset, which is read once here.
    originalBottomInset_ = tableView ? tableView->contentInset().bottom : 0;
    tableView_ = tableView;
    if (tableView) {
        // The observer holds the control weakly, and the destructor removes the registration.
        std::weak_ptr<HXLoadMoreControl> weak = sharedAs<HXLoadMoreControl>();
        tableView->addObserver(this, kContentOffset, ui::NSKeyValueObservingOptionNew, nullptr,
                               [weak](const std::string& keyPath, const ns::Dictionary& change, void*) {
                                   auto self = weak.lock();
                                   if (self && keyPath == kContentOffset) self->observeValue(change);
                               });
    }
    titleLabel()->setFont(ui::Font::fontWithName("HelveticaNeue", 16));
    setTitle(localized("Pull up to load..."), ui::UIControlStateNormal);

    indicatorView_ = std::make_shared<ui::ActivityIndicatorView>(ui::UIActivityIndicatorViewStyleGray);
    indicatorView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleTopMargin |
                                        ui::UIViewAutoresizingFlexibleBottomMargin);
    indicatorView_->setHidesWhenStopped(true);
    indicatorView_->stopAnimating();
    // The spinner sits 60 points in and halfway down, and the flexible top and bottom margins keep
    // it centred as the height changes.
    indicatorView_->setCenter({kSpinnerX, bounds().size.height / 2});
    addSubview(indicatorView_);
    reloadUIElements();
}

void HXLoadMoreControl::reloadUIElements() {
    setTitleColor(UIColorHelper::colorWithHexString("0x9e9e9e"), ui::UIControlStateNormal);
}

void HXLoadMoreControl::setActivityIndicatorViewXPosition(double x) {
    // Only x changes, and the spinner's y stays.
    if (indicatorView_) indicatorView_->setCenter({x, indicatorView_->center().y});
}

void HXLoadMoreControl::addTarget(std::weak_ptr<const void> target, std::string selector, Action action,
                                  unsigned long controlEvents) {
    // Registrations for any control event other than ValueChanged are dropped.
    if (controlEvents != ui::UIControlEventValueChanged) return;
    // A tap and a pull reach the same action.
    ui::Button::addTarget(target, selector, action, ui::UIControlEventTouchUpInside);
    ui::Button::addTarget(std::move(target), std::move(selector), std::move(action),
                          ui::UIControlEventValueChanged);
}

void HXLoadMoreControl::sendAction(const ActionEntry& action, ui::Event* event) {
    // Without an event, the action goes straight through.
    if (event) {
        // The user's tap: taps while loading are swallowed, and the first target of a tap already sets the
        // status, so with several targets only the first hears it.
        if (status_ == HXLoadMoreControlStatusLoading) return;
        // This is forced, so it does not fire ValueChanged a second time, and the tap's own action
        // goes on below.
        setStatus(HXLoadMoreControlStatusLoading, true);
    }
    ui::Button::sendAction(action, event);
}

// Forced, so the title and spinner change but no ValueChanged action is sent.
void HXLoadMoreControl::beginLoading() {
    if (status_ != HXLoadMoreControlStatusLoading) setStatus(HXLoadMoreControlStatusLoading, true);
}

void HXLoadMoreControl::endLoading() {
    if (status_ != HXLoadMoreControlStatusNormal) setStatus(HXLoadMoreControlStatusNormal, true);
}

void HXLoadMoreControl::removeObserver() {
    // Clearing the table pointer makes later offsets, and a second call, do nothing.
    if (auto tableView = tableView_.lock()) tableView->removeObserver(this, kContentOffset);
    tableView_.reset();
}

void HXLoadMoreControl::observeValue(const ns::Dictionary& change) {
    // Scrolling is ignored while loading and while the control has no superview.
    if (status_ == HXLoadMoreControlStatusLoading || !superview()) return;
    auto tableView = tableView_.lock();
    if (!tableView) return;
    std::optional<ui::Point> offset = change[ui::NSKeyValueChangeNewKey].pointValue();
    if (!offset) return;
    setOffset(offset->y, tableView->isDragging());
}

// Take a 480-point table over 1000 points of content with no bottom inset. An offset of 600 gives
// a = 1080 against a trigger of 1000 + kTriggerOffset, and the pull distance passed on is a - 1000
// = 80. In a list no taller than the table, a is the offset itself.
void HXLoadMoreControl::setOffset(double y, bool isDragging) {
    auto tableView = tableView_.lock();
    if (!tableView) return;
    const double visibleHeight = tableView->bounds().size.height;
    const double contentHeight = tableView->contentSize().height;
    double a = y - originalBottomInset_;
    double b = lastOffset_ - originalBottomInset_;
    double trigger = kTriggerOffset;
    // With content taller than the table the test is on the visible lower edge against the end of the
    // content; a short list counts from offset 0.
    if (contentHeight > visibleHeight) {
        a += visibleHeight;
        b += visibleHeight;
        trigger = kTriggerOffset + contentHeight;
    }
    // Neither this offset nor the last dragged one reached the trigger, so the status goes back to
    // normal and no drag is remembered.
    if (a <= trigger && b <= trigger) {
        isDragged_ = false;
        lastOffset_ = 0;
        setStatus(HXLoadMoreControlStatusNormal, false);
    } else if (isDragging) {
        lastOffset_ = y;
        isDragged_ = true;
        setStatus(HXLoadMoreControlStatusPulling, false);
        pullWithOffset(
            a - trigger + kTriggerOffset, kTriggerOffset,
            a >= trigger ? HXRefreshControlPullingStatusRelease : HXRefreshControlPullingStatusDown);
    } else if (isDragged_) {
        // The release is judged by the last offset seen with the finger down, not by where the content is
        // now.
        setStatus(b > trigger ? HXLoadMoreControlStatusLoading : HXLoadMoreControlStatusNormal, false);
        lastOffset_ = 0;
        isDragged_ = false;
    } else {
        // Momentum alone never loads.
        setStatus(HXLoadMoreControlStatusNormal, false);
    }
}

// Unforced changes cannot leave loading, so a started load holds until endLoading. A switch to
// loading sends ValueChanged only when unforced, which is on a pull's release.
void HXLoadMoreControl::setStatus(int status, bool force) {
    if (!force && (status == status_ || status_ == HXLoadMoreControlStatusLoading)) return;
    status_ = status;
    switch (status) {
        case HXLoadMoreControlStatusLoading:
            setTitle(localized("Loading..."), ui::UIControlStateNormal);
            if (indicatorView_) indicatorView_->startAnimating();
            if (!force) sendActionsForControlEvents(ui::UIControlEventValueChanged);
            break;
        case HXLoadMoreControlStatusNormal:
            setTitle(localized("Pull up to load..."), ui::UIControlStateNormal);
            if (indicatorView_) indicatorView_->stopAnimating();
            break;
        // Pulling, and any other value, only updates status_, and its title comes from
        // pullWithOffset.
        default:
            break;
    }
}

// Acts only while pulling. pullingStatus_ records the last of the three known states shown, and
// other values change nothing.
void HXLoadMoreControl::pullWithOffset(double offset, double triggerOffset, int pullingStatus) {
    if (status_ != HXLoadMoreControlStatusPulling) return;
    switch (pullingStatus) {
        case HXRefreshControlPullingStatusRelease:
            setTitle(localized("Release to load..."), ui::UIControlStateNormal);
            setPullingReleaseStatusWithOffset(offset, triggerOffset);
            break;
        case HXRefreshControlPullingStatusDown:
            setTitle(localized("Pull up to load..."), ui::UIControlStateNormal);
            setPullingDownStatusWithOffset(offset, triggerOffset);
            break;
        case HXRefreshControlPullingStatusNone:
            setTitle(localized("Pull up to load..."), ui::UIControlStateNormal);
            setPullingNoneStatusWithOffset(offset, triggerOffset);
            break;
        default:
            return;
    }
    pullingStatus_ = pullingStatus;
}
