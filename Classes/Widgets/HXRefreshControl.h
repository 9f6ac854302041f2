#pragma once
// HXRefreshControl: the pull-to-refresh band. It sits above the content of one scroll view, as a subview of
// it, so dragging the content down uncovers its lower edge. It follows the scroll view's "contentOffset";
// a release far enough down switches it to refreshing, holds the top inset open over the band and sends
// value-changed to its targets. The owner loads, then calls endRefreshing and the band closes.
//
// The base keeps the texts, the status machine and the insets; each style is a subclass that draws its
// indicator in the hooks below (all empty here). refreshControlWithAttachedView picks the style's class.
//
// The scroll view is held weakly: the control is its subview, and a scroll view that goes away takes its
// observations with it. The observation ends when the control leaves the scroll view or removeObserver is
// called. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "UIKit/Control.h"
#include "UIKit/Label.h"
#include "UIKit/ScrollView.h"

enum HXRefreshControlStatus : int {
    HXRefreshControlStatusNormal = 0,
    HXRefreshControlStatusRefreshing = 1,
    HXRefreshControlStatusPulling = 2,
};

enum HXRefreshControlPullingStatus : int {
    HXRefreshControlPullingStatusNone = -1,
    HXRefreshControlPullingStatusDown = 0,
    HXRefreshControlPullingStatusRelease = 1,
};

enum HXRefreshControlStyle : int {
    HXRefreshControlStyleNormal = 0,
    HXRefreshControlStyleArrow = 1,
    HXRefreshControlStyleDrop = 2,
    HXRefreshControlStyleActivity = 3,
    HXRefreshControlStyleCustom = 4,
};

// Geometry and trigger values of a band, in points.
struct HXRefreshControlAttribute {
    double refreshControlHeight = 0;
    double refreshControlWidth = 0;
    double topInterval = 0;
    double middleInterval = 0;
    double bottomInterval = 0;
    double offsetThreshold = 0;  // a pull this short counts as none
    double contentInsetTop = 0;  // the band held open while refreshing
    double originalTopInset = 0;
    double originalBottomInset = 0;
    double triggerOffset = 0;  // a release at this pull distance starts refreshing
    double titleFontSize = 0;
    double timeFontSize = 0;
};

// The string table of the band's texts; a key it lacks is shown as the key.
inline constexpr const char* kHXRefreshControlTable = "HXRefreshControl";

class HXRefreshControl : public ui::Control {
public:
    // A control of the style's class, attached to the scroll view; any unknown style makes the plain spinner
    // style, which still reports the number asked for.
    static std::shared_ptr<HXRefreshControl> refreshControlWithAttachedView(
        const ui::ScrollViewPtr& scrollView, int style);
    ~HXRefreshControl() override;
    std::string className() const override { return "HXRefreshControl"; }

    // --- For the owner
    // Opens the band at once and brings it into view; no action is sent.
    void beginRefreshing();
    // Closes the band in 0.5 s.
    void endRefreshing();
    // The last-updated line: today's time, this year's day and time, or another year's full date.
    void refreshLastUpdatedTime(std::optional<ns::Date> date);
    // Stops following the scroll view and forgets it; again does nothing.
    void removeObserver();

    const ui::LabelPtr& titleLabel() const { return titleLabel_; }
    const ui::LabelPtr& timeLabel() const { return timeLabel_; }
    int style() const { return style_; }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ui::ViewPtr view);
    const ui::ViewPtr& bottomShadowView() const { return bottomShadowView_; }
    void setBottomShadowView(ui::ViewPtr view);

    ui::ScrollViewPtr scrollView() const { return scrollView_.lock(); }
    int status() const { return status_; }
    int pullingStatus() const { return pullingStatus_; }
    double lastOffset() const { return lastOffset_; }
    const HXRefreshControlAttribute& attribute() const { return attribute_; }

    // --- Appearance hooks, empty here.
    virtual void setArrowWithImageName(const std::string& /*imageName*/) {}
    virtual void setBorderColor(const ui::Color& /*color*/) {}
    virtual void setBorderWidth(double /*width*/) {}
    virtual void setTintColor(const ui::Color& /*color*/) {}
    using ui::Control::setTintColor;

    // A text of the band's table.
    static std::string localized(const char* key);

protected:
    HXRefreshControl() = default;
    // Attaches the control: stores the style, observes the offset, builds attributes and views, and reads
    // the scroll view's insets.
    void initWithAttachedView(const ui::ScrollViewPtr& scrollView, int style);

    // --- For the styles, in the order they are run.
    virtual void initAttributes();
    virtual void initViews();
    virtual void reloadUIElements();
    virtual void setNormalStatusWithForce(bool /*force*/) {}
    virtual void setRefreshingStatusWithForce(bool /*force*/) {}
    virtual void setPullingStatusWithForce(bool /*force*/) {}
    virtual void setPullingDownStatusWithOffset(double /*offset*/) {}
    virtual void setPullingReleaseStatusWithOffset(double /*offset*/) {}
    virtual void setPullingNoneStatusWithOffset(double /*offset*/) {}
    // Styles that draw with the pull distance hear every step of a pull, not only changes of sub-status.
    virtual bool redrawsAtEveryPull() const { return false; }

    // contentInsetTop and triggerOffset from the intervals and the two measured line heights.
    void deriveInsetFromLineHeights(double titleLineHeight, double timeLineHeight);
    // The height of the "Pull down to refresh..." text on one line in the font.
    static double lineHeightOfPullText(const char* fontName, double size);

    HXRefreshControlAttribute attribute_;

public:
    // --- Internal steps, public for the tests that drive them directly.
    void setStatus(int status, bool force);
    void setOffset(double offset, bool isDragging);
    void pullWithOffset(double offset, int pullingStatus);

    void willMoveToSuperview(ui::View* newSuperview) override;

private:
    void observeValue(const ns::Dictionary& change);
    void setTopInset(double top);
    void animateTopInset(double duration, double top);

    ui::LabelPtr titleLabel_;
    ui::LabelPtr timeLabel_;
    ui::ViewPtr backgroundView_;
    ui::ViewPtr bottomShadowView_;
    std::weak_ptr<ui::ScrollView> scrollView_;
    int style_ = 0;
    double lastOffset_ = 0;
    int status_ = HXRefreshControlStatusNormal;
    int pullingStatus_ = HXRefreshControlPullingStatusNone;
};

using HXRefreshControlPtr = std::shared_ptr<HXRefreshControl>;
