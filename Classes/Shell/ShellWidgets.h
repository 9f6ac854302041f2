#pragma once
// The few widgets the shell draws with but does not own. Their classes live in the libraries above this one
// (the widgets and the list screens), which build on the shell; so the shell makes them through the makers
// below, which those libraries install in their register…() functions, and talks to them through the small
// interfaces below, which those classes adopt. A maker not installed aborts in debug builds with its name.
//
//   maker                              makes                          adopts                        installed
//   by alphaButtonMaker                   HXAlphaButton                  (nothing) registerWidgets
//   blurViewMaker                      HXBlurView                     HXBlurTinting registerWidgets
//   tableViewMaker                     HXTableView                    (nothing) registerContent
//   activityIndicatorCoverViewMaker    HXActivityIndicatorCoverView   HXActivityIndicatorCovering
//   registerWidgets dataErrorTip                       TipHandler::showDataErrorTextOnly registerWidgets
//
// Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Hook.h"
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

namespace ShellWidgets {

ns::Hook<std::shared_ptr<ui::Button>()>& alphaButtonMaker();
ns::Hook<std::shared_ptr<ui::View>()>& blurViewMaker();
ns::Hook<std::shared_ptr<ui::TableView>()>& tableViewMaker();
ns::Hook<std::shared_ptr<ui::View>()>& activityIndicatorCoverViewMaker();
ns::Hook<void()>& dataErrorTip();

// HXAlphaButton::buttonWithType: (the shell only asks for the custom type).
std::shared_ptr<ui::Button> alphaButtonWithType(ui::ButtonType type);
// HXAlphaButton::initWithFrame: exclusive touch on.
std::shared_ptr<ui::Button> alphaButtonWithFrame(const ui::Rect& frame);
// HXBlurView::initWithFrame: then setBlurTintColor:.
std::shared_ptr<ui::View> blurViewWithFrame(const ui::Rect& frame, const ui::Color& tint);
// HXTableView with initWithFrame:style:.
std::shared_ptr<ui::TableView> tableViewWithFrame(const ui::Rect& frame, long style);
// HXActivityIndicatorCoverView::initWithFrame:.
std::shared_ptr<ui::View> activityIndicatorCoverViewWithFrame(const ui::Rect& frame);
// TipHandler::showDataErrorTextOnly.
void showDataErrorTextOnly();

}  // namespace ShellWidgets
