#pragma once
// The few widgets the shell draws with but does not own. Their classes live in the libraries above this one
// (the widgets and the list screens), which build on the shell; so the shell makes them by class name and
// talks to them through the small interfaces below, which those classes adopt. A program that does not link
// a class (the shell's own tests) gets the plain platform view in its place, without the extra behaviour.
//
//   class name                       made as            adopts
//   "HXAlphaButton"                  ui::Button         (nothing: its targets are set up by its constructor)
//   "HXBlurView"                     ui::View           HXBlurTinting
//   "HXTableView"                    ui::TableView      (nothing)
//   "HXActivityIndicatorCoverView"   ui::View           HXActivityIndicatorCovering
//   "TipHandler"                     any ns::Object     HXDataErrorTipShowing
//
// Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "Render/Color.h"
#include "Render/Geometry.h"
#include "UIKit/Button.h"
#include "UIKit/TableView.h"
#include "UIKit/View.h"

// HXBlurView::setBlurTintColor:
class HXBlurTinting {
public:
    virtual ~HXBlurTinting() = default;
    virtual void setBlurTintColor(std::optional<ui::Color> color) = 0;
};

// The loading cover's two ways of stopping that the shell's list screen uses.
class HXActivityIndicatorCovering {
public:
    virtual ~HXActivityIndicatorCovering() = default;
    // Stops the spinner and hides the cover.
    virtual void stopAnimating() = 0;
    // Shows the retry state; the retry button acts only when both an action and a live target are given.
    virtual void stopAnimationWithRetryAction(std::function<void()> action,
                                              std::weak_ptr<const void> target) = 0;
};

// TipHandler::showDataErrorTextOnly, the service-error toast.
class HXDataErrorTipShowing {
public:
    virtual ~HXDataErrorTipShowing() = default;
    virtual void showDataErrorTextOnly() = 0;
};

namespace ShellWidgets {

// HXAlphaButton::buttonWithType: (the shell only asks for the custom type).
std::shared_ptr<ui::Button> alphaButtonWithType(ui::ButtonType type);
// HXAlphaButton::initWithFrame: exclusive touch on.
std::shared_ptr<ui::Button> alphaButtonWithFrame(const ui::Rect& frame);
// HXBlurView::initWithFrame: then setBlurTintColor:.
std::shared_ptr<ui::View> blurViewWithFrame(const ui::Rect& frame, const ui::Color& tint);
// HXTableView with initWithFrame:style:.
std::shared_ptr<ui::TableView> tableViewWithFrame(const ui::Rect& frame, long style);
// HXActivityIndicatorCoverView::initWithFrame:; none when the class is not linked.
std::shared_ptr<ui::View> activityIndicatorCoverViewWithFrame(const ui::Rect& frame);
// TipHandler::showDataErrorTextOnly; nothing when the class is not linked.
void showDataErrorTextOnly();

}  // namespace ShellWidgets
