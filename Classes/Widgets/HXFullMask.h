#pragma once
// HXFullMask: the one dimming view over the main window's root view, 50 points beyond it on every side,
// found again by its tag. Touches pass through it. Each look-up resets it to clear black, so callers set the
// dimming after looking it up. Nothing here animates. Main thread (debug builds check it).

#include <functional>
#include <memory>

#include "UIKit/Layer.h"
#include "UIKit/View.h"
#include "UIKit/Window.h"

class HXFullMask {
public:
    static constexpr long kMaskTag = 1331;

    // The application delegate's window, its root view controller's view, and that view's layer.
    static ui::WindowPtr keyWindow();
    static ui::ViewPtr superView();
    static ui::LayerPtr superLayer();
    // The dimming view under the root view, or a new one (not yet added); either way black at alpha 0.
    static ui::ViewPtr maskView();
    static void addMask();
    static void removeMask();
    // The window and root layer black, the mask at alpha 0.5 (0.7 for the animation form).
    static void windowScaleAndAddMask();
    static void windowScaleAndAddMaskAnimation();
    // The mask removed, the window black, then the completion with YES at once.
    static void windowScaleAndRemoveMaskAnimationCompletion(const std::function<void(bool)>& completion);
};
