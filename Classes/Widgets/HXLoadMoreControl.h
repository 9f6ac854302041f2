#pragma once
// HXLoadMoreControl: the load-more footer of a list. The owner places it as the table's footer view; a tap,
// or a drag that carries the list's lower edge more than 20 points past its resting end and lets go,
// switches it to loading (spinner and "Loading...") and calls the owner's action. The owner loads the next
// page and calls endLoading. It follows the table's "contentOffset" but never changes its insets.
//
// The table is held weakly (the control is its footer); a table that goes away takes its observation with
// it. While the control is not shown (no superview), scrolling changes nothing. Main thread.

#include <memory>
#include <string>

#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/Button.h"
#include "UIKit/TableView.h"

enum HXLoadMoreControlStatus : int {
    HXLoadMoreControlStatusNormal = 0,
    HXLoadMoreControlStatusLoading = 1,
    HXLoadMoreControlStatusPulling = 2,
};

// The string table of the footer's texts; a key it lacks is shown as the key.
inline constexpr const char* kHXLoadMoreControlTable = "HXLoadMoreControl";

class HXLoadMoreControl : public ui::Button {
public:
    // The drag past the end that loads, in points.
    static constexpr double kTriggerOffset = 20;

    // initWithFrame:attachedView:
    static std::shared_ptr<HXLoadMoreControl> initWithFrame(const ui::Rect& frame,
                                                            const std::shared_ptr<ui::TableView>& tableView);
    explicit HXLoadMoreControl(const ui::Rect& frame);
    ~HXLoadMoreControl() override;
    std::string className() const override { return "HXLoadMoreControl"; }

    // Takes only the value-changed mask, and registers the action for taps too; any other mask registers
    // nothing.
    void addTarget(std::weak_ptr<const void> target, std::string selector, Action action,
                   unsigned long controlEvents) override;
    using ui::Button::addTarget;
    // A tap loads unless loading already (then it is swallowed); the control's own sends pass unchanged.
    void sendAction(const ActionEntry& action, ui::Event* event) override;

    void beginLoading();
    void endLoading();
    void removeObserver();
    // Moves the spinner's centre to x, keeping its y.
    void setActivityIndicatorViewXPosition(double x);
    void reloadUIElements();

    const std::shared_ptr<ui::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }
    // The new spinner is not added as a subview.
    void setIndicatorView(std::shared_ptr<ui::ActivityIndicatorView> view) {
        indicatorView_ = std::move(view);
    }
    double originalBottomInset() const { return originalBottomInset_; }
    void setOriginalBottomInset(double inset) { originalBottomInset_ = inset; }
    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    int status() const { return status_; }
    int pullingStatus() const { return pullingStatus_; }

    static std::string localized(const char* key);

    // --- Internal steps, public for the tests that drive them directly.
    void setStatus(int status, bool force);
    void setOffset(double offset, bool isDragging);
    void pullWithOffset(double offset, double triggerOffset, int pullingStatus);

protected:
    // Feedback hooks for subclasses, empty here: pull distance and trigger distance.
    virtual void setPullingDownStatusWithOffset(double /*offset*/, double /*triggerOffset*/) {}
    virtual void setPullingReleaseStatusWithOffset(double /*offset*/, double /*triggerOffset*/) {}
    virtual void setPullingNoneStatusWithOffset(double /*offset*/, double /*triggerOffset*/) {}

private:
    void attach(const std::shared_ptr<ui::TableView>& tableView);
    void observeValue(const ns::Dictionary& change);

    std::shared_ptr<ui::ActivityIndicatorView> indicatorView_;
    std::weak_ptr<ui::TableView> tableView_;
    int status_ = HXLoadMoreControlStatusNormal;
    int pullingStatus_ = -1;
    double lastOffset_ = 0;
    bool isDragged_ = false;
    double originalBottomInset_ = 0;
};

using HXLoadMoreControlPtr = std::shared_ptr<HXLoadMoreControl>;
