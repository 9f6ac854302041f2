#pragma once
// FXTipView: the toast box. A 200 x 95 black box at alpha 0.8 with a white text in the middle of the key
// window (or, for the timed tip, of a window of its own above alerts). Every show makes a new box; the window
// it lies on keeps it until its fade-out has ended and it takes itself off (or until anyone else removes it);
// boxes know nothing of each other. The box never grows with its text: what does not fit the label is cut.
// Screens and managers go through TipHandler. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Render/Image.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/View.h"
#include "UIKit/Window.h"

class FXTipView : public ui::View {
public:
    // A plain 200 x 95 view without subviews.
    FXTipView();
    // Square corners with clipping, no interaction, exclusive touch, moved to (60, key window centre y -
    // 120).
    explicit FXTipView(const ui::Rect& frame);
    ~FXTipView() override;
    std::string className() const override { return "FXTipView"; }

    // The box with its fixed look (spinner, image view and label, in that order), alpha 1.
    static std::shared_ptr<FXTipView> initTipView();

    // --- Shows
    // On the key window for 1.0 s.
    static void showTipViewWithTextByTipView(const std::string& text);
    // On a window of its own at the alert level + 1, for the given seconds.
    static void showTipViewWithTextByTipView(const std::string& text, double andShowTime);
    // A 100 x 80 box on the key window for 1.0 s.
    static void showSmallTipViewWithText(const std::string& text);
    // The picture (64 x 64) above the text, on the key window for 1.0 s or the given seconds.
    static void showTipViewWithTextByTipView(const std::string& text, const ui::ImagePtr& andImage);
    static void showTipViewWithTextByTipView(const std::string& text, const ui::ImagePtr& andImage,
                                             double andShowTime);
    // A running spinner, with the text under it when there is one; stays until the caller sends hide.
    static std::shared_ptr<FXTipView> showWaitTipWithTextAndIndicatorByTipView(
        const std::optional<std::string>& text);
    // The same, with a transparent cover over the key window that takes every touch until hide.
    static std::shared_ptr<FXTipView> showWaitTipWithTextAndIndicatorNoRespondToTouchByTipView(
        const std::optional<std::string>& text);

    // Fades out over 1.0 s, then removes the box.
    void hide();
    // The end of a view animation: "hide" removes the box.
    void animationDidStop(const std::string& animationID, bool finished, void* context);
    // Off the screen, with its cover and its own window; nothing holds the box after that.
    void removeTipView();

    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    const ui::ViewPtr& coverView() const { return coverView_; }
    std::shared_ptr<ui::Window> overlayWindow() const { return overlayWindow_.lock(); }

    static constexpr double kFadeInDuration = 0.2;
    static constexpr double kShowTime = 1.0;
    static constexpr double kFadeOutDuration = 1.0;
    static constexpr double kShownAlpha = 0.8;

private:
    struct Placement;
    static std::shared_ptr<FXTipView> show(const Placement& placement);
    void fadeIn();
    void scheduleHide(double seconds);

    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> textLabel_;
    ui::ViewPtr coverView_;
    // The window a timed tip made for itself, kept by the application while it shows (it holds the box, so
    // the box only looks it up); the box hides it when it goes.
    std::weak_ptr<ui::Window> overlayWindow_;
};
