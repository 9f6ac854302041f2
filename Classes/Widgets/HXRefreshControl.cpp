/*
 * Runs the pull-to-refresh band. The factory builds a style subclass and attaches it: it registers
 * a contentOffset observer, lets the style set its attributes and views, and records the scroll
 * view's resting insets. Each offset report goes from observeValue to setOffset, which turns the
 * pull distance into status changes through setStatus and into sub-status steps through
 * pullWithOffset; those update the title and call the style hooks. setStatus owns the top inset:
 * it opens it over the band for refreshing and animates it back to the recorded inset for normal.
 */
#include "Widgets/HXRefreshControl.h"

#include <algorithm>
#include <cstdio>

#include "Foundation/BindWeak.h"
#include "Foundation/Bundle.h"
#include "Foundation/Calendar.h"
#include "Foundation/DateFormatter.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/KeyValueObserving.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/HXActivityRefreshControl.h"
#include "Widgets/HXArrowRefreshControl.h"
#include "Widgets/HXCustomRefreshControl.h"
#include "Widgets/HXDropRefreshContorl.h"
#include "Widgets/HXNormalRefreshControl.h"

namespace {

constexpr const char* kContentOffset = "contentOffset";
// Opening after a release animates over 0.2 s and closing over 0.5 s; a forced open is not
// animated.
constexpr double kOpenDuration = 0.2;
constexpr double kCloseDuration = 0.5;

// "%@%@": the two texts with nothing between them.
std::string lastUpdatedLine(const std::string& when) {
    return HXRefreshControl::localized("Last updated:") + when;
}

}  // namespace

std::string HXRefreshControl::localized(const char* key) {
    // Looks the key up in the band's table of the main bundle, with no default value given.
    return ns::Bundle::main().localizedString(key, {}, kHXRefreshControlTable);
}

std::shared_ptr<HXRefreshControl> HXRefreshControl::refreshControlWithAttachedView(
    const ui::ScrollViewPtr& scrollView, int style) {
    std::shared_ptr<HXRefreshControl> control;
    switch (style) {
        case HXRefreshControlStyleArrow:
            control = std::make_shared<HXArrowRefreshControl>();
            break;
        case HXRefreshControlStyleDrop:
            control = std::make_shared<HXDropRefreshContorl>();
            break;
        case HXRefreshControlStyleActivity:
            control = std::make_shared<HXActivityRefreshControl>();
            break;
        case HXRefreshControlStyleCustom:
            control = std::make_shared<HXCustomRefreshControl>();
            break;
        default:
            control = std::make_shared<HXNormalRefreshControl>();
            break;
    }
    // The control is made with make_shared before this call, so the virtual initAttributes and
    // initViews it runs reach the style's overrides and sharedAs has an owner; the requested
    // number is stored even when the default branch chose the plain style.
    control->initWithAttachedView(scrollView, style);
    return control;
}

HXRefreshControl::~HXRefreshControl() {
    // Drops the observation registered under this pointer if the scroll view still exists.
    removeObserver();
}

void HXRefreshControl::initWithAttachedView(const ui::ScrollViewPtr& scrollView, int style) {
    style_ = style;
    status_ = HXRefreshControlStatusNormal;
    pullingStatus_ = HXRefreshControlPullingStatusNone;
    lastOffset_ = 0;
    scrollView_ = scrollView;
    if (scrollView) {
        // The closure holds only a weak reference, so a report that arrives after the control is
        // gone finds nothing to lock and is dropped.
        std::weak_ptr<HXRefreshControl> weak = sharedAs<HXRefreshControl>();
        scrollView->addObserver(this, kContentOffset, ui::NSKeyValueObservingOptionNew, nullptr,
                                [weak](const std::string& keyPath, const ns::Dictionary& change, void*) {
                                    auto self = weak.lock();
                                    if (self && keyPath == kContentOffset) self->observeValue(change);
                                });
    }
    // Attributes come before views, because initViews reads the font sizes, intervals and band
    // height that initAttributes sets.
    initAttributes();
    initViews();
    // The resting insets are read last; until then originalTopInset is 0.
    if (scrollView) {
        attribute_.originalTopInset = scrollView->contentInset().top;
        attribute_.originalBottomInset = scrollView->contentInset().bottom;
    }
}

double HXRefreshControl::lineHeightOfPullText(const char* fontName, double size) {
    return ui::sizeWithFont(localized("Pull down to refresh..."), ui::Font::fontWithName(fontName, size))
        .height;
}

void HXRefreshControl::deriveInsetFromLineHeights(double titleLineHeight, double timeLineHeight) {
    HXRefreshControlAttribute& a = attribute_;
    // With the base intervals 15, 5 and 10 and line heights of, say, 16 and 15, contentInsetTop is
    // 15+16+5+15+10 = 61; the trigger equals it, so a release must have pulled the whole open band
    // into view.
    a.contentInsetTop =
        a.topInterval + titleLineHeight + a.middleInterval + timeLineHeight + a.bottomInterval;
    a.triggerOffset = a.contentInsetTop;
}

void HXRefreshControl::initAttributes() {
    HXRefreshControlAttribute& a = attribute_;
    // The band is much taller than its open part, so a pull far past the trigger still shows band;
    // 320 is the width only when there is no scroll view.
    a.refreshControlHeight = 480;
    a.refreshControlWidth = 320;
    a.topInterval = 15;
    a.middleInterval = 5;
    a.bottomInterval = 10;
    // A zero threshold lets any pull past the resting inset count.
    a.offsetThreshold = 0;
    a.titleFontSize = 13;
    a.timeFontSize = 12;
    deriveInsetFromLineHeights(lineHeightOfPullText("HelveticaNeue", a.titleFontSize),
                               lineHeightOfPullText("HelveticaNeue", a.timeFontSize));
}

void HXRefreshControl::initViews() {
    const HXRefreshControlAttribute& a = attribute_;
    const double timeHeight = lineHeightOfPullText("HelveticaNeue", a.timeFontSize);
    const double titleHeight = lineHeightOfPullText("HelveticaNeue-Bold", a.titleFontSize);
    auto scrollView = scrollView_.lock();
    const double width = scrollView ? scrollView->frame().size.width : a.refreshControlWidth;
    const double height = a.refreshControlHeight;

    setBackgroundColor(ui::Color::clearColor());
    // The lower edge lies on the top of the content.
    setFrame({0, -height, width, height});
    // Without a scroll view, the band is built but placed nowhere.
    if (scrollView) scrollView->addSubview(sharedAs<ui::View>());

    auto makeLabel = [&](double y, double lineHeight, double fontSize) {
        auto label = std::make_shared<ui::Label>(ui::Rect{0, y, width, lineHeight});
        label->setFont(ui::Font::fontWithName("HelveticaNeue", fontSize));
        label->setTextAlignment(ui::NSTextAlignmentCenter);
        label->setShadowOffset({0, 0});
        label->setBackgroundColor(ui::Color::clearColor());
        addSubview(label);
        return label;
    };
    // Labels stack up from the lower edge: with height 480, bottomInterval 10 and a 15-point time
    // line, the time label starts at y 455; with middleInterval 5 and a 16-point title, the title
    // starts at 434.
    titleLabel_ = makeLabel(height - a.bottomInterval - timeHeight - a.middleInterval - titleHeight,
                            titleHeight, a.titleFontSize);
    titleLabel_->setText(localized("Pull down to refresh..."));
    timeLabel_ = makeLabel(height - a.bottomInterval - timeHeight, timeHeight, a.timeFontSize);
    timeLabel_->setText(lastUpdatedLine(localized("Unknow")));
}

void HXRefreshControl::reloadUIElements() {
    // Colours change only when this runs; building the views leaves the platform's default text
    // colour.
    titleLabel_->setTextColor(UIColorHelper::colorWithHexString("0x9e9e9e"));
    timeLabel_->setTextColor(UIColorHelper::colorWithHexString("0xcacaca"));
}

void HXRefreshControl::removeObserver() {
    auto scrollView = scrollView_.lock();
    // Removal uses this pointer, the same key the observer was added under. Resetting the weak
    // reference makes a second call, and every later inset change, do nothing.
    if (scrollView) scrollView->removeObserver(this, kContentOffset);
    scrollView_.reset();
}

void HXRefreshControl::willMoveToSuperview(ui::View* newSuperview) {
    ui::Control::willMoveToSuperview(newSuperview);
    // Leaving the scroll view ends the observation, so a band taken out never moves the insets again.
    auto scrollView = scrollView_.lock();
    // Only a move out of the observed scroll view, to another view or to none, ends the
    // observation; a move within it keeps the observation.
    if (scrollView && superview() == scrollView && newSuperview != scrollView.get()) removeObserver();
}

void HXRefreshControl::setBackgroundView(ui::ViewPtr view) {
    // The old view is taken out first, so setting a new view or nil never leaves two; the new view
    // fills the bounds at index 0, behind the labels and any shadow.
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (!backgroundView_) return;
    backgroundView_->setFrame(bounds());
    insertSubview(backgroundView_, 0);
}

void HXRefreshControl::setBottomShadowView(ui::ViewPtr view) {
    if (bottomShadowView_) bottomShadowView_->removeFromSuperview();
    bottomShadowView_ = std::move(view);
    if (!bottomShadowView_) return;
    // The shadow keeps its own height and is pinned to the lower edge at full width, so a 4-point
    // shadow on a 480-point band spans y 476 to 480.
    const double shadowHeight = bottomShadowView_->frame().size.height;
    bottomShadowView_->setFrame({0, bounds().size.height - shadowHeight, bounds().size.width, shadowHeight});
    // The shadow goes just above the background, or to the back when there is none, so it lies
    // under the labels whichever of the two is set first.
    if (backgroundView_)
        insertSubviewAbove(bottomShadowView_, backgroundView_);
    else
        insertSubview(bottomShadowView_, 0);
}

void HXRefreshControl::beginRefreshing() {
    // The guard makes a repeated call a no-op; force lets the change past setStatus's own checks
    // and skips the value-changed send.
    if (status_ != HXRefreshControlStatusRefreshing) setStatus(HXRefreshControlStatusRefreshing, true);
}

void HXRefreshControl::endRefreshing() {
    // Force is needed here, because a non-forced setStatus never leaves refreshing.
    if (status_ != HXRefreshControlStatusNormal) setStatus(HXRefreshControlStatusNormal, true);
}

void HXRefreshControl::refreshLastUpdatedTime(std::optional<ns::Date> date) {
    if (!date) {
        timeLabel_->setText(lastUpdatedLine(localized("Unknow")));
        return;
    }
    const ns::Calendar calendar = ns::Calendar::currentCalendar();
    // Today and this year are decided by comparing calendar year, month and day, not elapsed time,
    // so a moment from late yesterday shows with its date.
    const ns::DateComponents now = calendar.components(ns::Date::now());
    const ns::DateComponents then = calendar.components(*date);
    std::string format;
    // The localized word sits inside quotes so the formatter prints it literally, followed by a
    // space and the hour and minute.
    if (now.year == then.year && now.month == then.month && now.day == then.day)
        format = "'" + localized("Today") + " 'HH:mm";
    else if (now.year == then.year)
        format = "MM.dd' 'HH:mm";
    else
        // The calendar year: the week-based "YYYY" would print the next year for the last days of December.
        format = "yyyy.MM.dd' 'HH:mm";
    ns::DateFormatter formatter(format);
    timeLabel_->setText(lastUpdatedLine(formatter.stringFromDate(*date)));
}

void HXRefreshControl::observeValue(const ns::Dictionary& change) {
    auto scrollView = scrollView_.lock();
    if (!scrollView) return;
    // Only the new offset's y is used, and a change without a point value is ignored; isDragging
    // is read at report time and tells a pull in progress from a release.
    std::optional<ui::Point> offset = change[ui::NSKeyValueChangeNewKey].pointValue();
    if (!offset) return;
    setOffset(offset->y, scrollView->isDragging());
}

void HXRefreshControl::setTopInset(double top) {
    auto scrollView = scrollView_.lock();
    if (!scrollView) return;
    // Only the top changes; the bottom and side insets keep the scroll view's current values.
    ui::EdgeInsets inset = scrollView->contentInset();
    inset.top = top;
    scrollView->setContentInset(inset);
}

void HXRefreshControl::animateTopInset(double duration, double top) {
    // The animation block binds the control weakly, so a control gone before it runs changes
    // nothing; user interaction stays allowed while the inset moves.
    std::weak_ptr<HXRefreshControl> weak = sharedAs<HXRefreshControl>();
    ui::View::animate(duration, 0, ui::UIViewAnimationOptionAllowUserInteraction,
                      ns::bindWeak(weak, &HXRefreshControl::setTopInset, top), nullptr);
}

void HXRefreshControl::setOffset(double y, bool isDragging) {
    const HXRefreshControlAttribute& a = attribute_;
    // Refreshing returns right after setting the inset, so only endRefreshing can close the band.
    // With contentInsetTop 60 and originalTopInset 0, y -100 gives an inset of 60, y -30 gives 30
    // and y 20 gives 0.
    if (status_ == HXRefreshControlStatusRefreshing) {
        // While open, scrolling into the content narrows the band down to nothing, and pulling further never
        // widens it beyond the band.
        setTopInset(std::min(std::max(-y, 0.0), a.contentInsetTop + a.originalTopInset));
        return;
    }
    // Content scrolled past its resting position is ignored, leaving the status and lastOffset_ as
    // they are.
    if (y > -a.originalTopInset) return;
    // With originalTopInset 64 and threshold 0, y -130 gives d -66, which is a pull of 66 points.
    const double d = y + a.offsetThreshold + a.originalTopInset;
    // A pull no longer than the threshold counts as none; if the band was pulling, going back to
    // normal animates the inset to its original value.
    if (d >= 0) {
        setStatus(HXRefreshControlStatusNormal, false);
        return;
    }
    const double pull = -d;
    // A pull equal to the trigger counts: with a trigger of 60, a release at 60 refreshes and one
    // at 59 falls back to normal. Either way lastOffset_ is cleared so the next pull starts fresh.
    if (!isDragging) {
        // The last pull seen with the finger down counts too: a release that bounced back before the first
        // report after the lift still refreshes.
        if (pull >= a.triggerOffset || lastOffset_ >= a.triggerOffset)
            setStatus(HXRefreshControlStatusRefreshing, false);
        else
            setStatus(HXRefreshControlStatusNormal, false);
        lastOffset_ = 0;
        return;
    }
    // While dragging, every report stores the pull and keeps the status at pulling; the sub-status
    // becomes release at the trigger, so with a trigger of 60, 59 is down and 60 is release.
    lastOffset_ = pull;
    setStatus(HXRefreshControlStatusPulling, false);
    pullWithOffset(pull, pull < a.triggerOffset ? HXRefreshControlPullingStatusDown
                                                : HXRefreshControlPullingStatusRelease);
}

void HXRefreshControl::setStatus(int status, bool force) {
    // Without force, a repeated status is skipped and refreshing cannot be left; force bypasses
    // both checks.
    if (!force && (status == status_ || status_ == HXRefreshControlStatusRefreshing)) return;
    // The status is stored before any side effect, so the hooks and targets called below already
    // see the new value.
    status_ = status;
    const HXRefreshControlAttribute& a = attribute_;
    auto scrollView = scrollView_.lock();
    const double openInset = a.contentInsetTop + a.originalTopInset;
    switch (status) {
        case HXRefreshControlStatusPulling:
            // Pulling changes nothing else here; its text and hooks come from pullWithOffset.
            return;
        case HXRefreshControlStatusRefreshing: {
            titleLabel_->setText(localized("Loading..."));
            // Resetting the sub-status makes the first step of the next pull redraw even if it
            // matches the last one seen.
            pullingStatus_ = HXRefreshControlPullingStatusNone;
            if (force) {
                setTopInset(openInset);
                // A forced open also scrolls, without animation, when the band is not fully in
                // view: with an open inset of 60, an offset y of -20 is moved to -60.
                if (scrollView && scrollView->contentOffset().y > -openInset)
                    scrollView->setContentOffset({0, -openInset}, false);
            } else {
                animateTopInset(kOpenDuration, openInset);
            }
            setRefreshingStatusWithForce(force);
            // Only a release by the user sends value-changed; beginRefreshing does not.
            if (!force) sendActionsForControlEvents(ui::UIControlEventValueChanged);
            return;
        }
        case HXRefreshControlStatusNormal: {
            titleLabel_->setText(localized("Pull down to refresh..."));
            pullingStatus_ = HXRefreshControlPullingStatusNone;
            // Closing always animates, forced or not.
            animateTopInset(kCloseDuration, a.originalTopInset);
            setNormalStatusWithForce(force);
            return;
        }
        default:
            return;
    }
}

void HXRefreshControl::pullWithOffset(double offset, int pullingStatus) {
    // Steps that arrive after the release, or while refreshing, are dropped.
    if (status_ != HXRefreshControlStatusPulling) return;
    // A repeat of the current sub-status is skipped unless the style redraws on every step.
    if (pullingStatus == pullingStatus_ && !redrawsAtEveryPull()) return;
    switch (pullingStatus) {
        case HXRefreshControlPullingStatusNone:
            titleLabel_->setText(localized("Pull down to refresh..."));
            setPullingNoneStatusWithOffset(offset);
            break;
        case HXRefreshControlPullingStatusRelease:
            titleLabel_->setText(localized("Release to refresh..."));
            setPullingReleaseStatusWithOffset(offset);
            break;
        case HXRefreshControlPullingStatusDown:
            titleLabel_->setText(localized("Pull down to refresh..."));
            setPullingDownStatusWithOffset(offset);
            break;
        // An unknown sub-status leaves the text, the hooks and the stored sub-status untouched.
        default:
            return;
    }
    // This is stored after the hook, so a hook still reads the previous sub-status through
    // pullingStatus().
    pullingStatus_ = pullingStatus;
}
