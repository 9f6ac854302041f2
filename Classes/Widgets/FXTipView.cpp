/*
 * Shows transient tip boxes: black, clipped views with a label and, depending on the kind, an
 * image or a spinner. Each public show function fills a Placement and passes it to show. show lays
 * out the subviews, centres the box on the key window or puts it in an alert-level window of its
 * own, fades it in, and schedules hide when a time is given. hide fades the alpha out, and its
 * stop callback calls removeTipView. The wait kinds return the box so that their creator can hide
 * it.
 */
#include "Widgets/FXTipView.h"

#include "Foundation/BindWeak.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "UIKit/Application.h"
#include "UIKit/Layer.h"
#include "UIKit/Recorder.h"

namespace {

const ui::Size kBoxSize{200, 95};
const ui::Size kSmallBoxSize{100, 80};
constexpr double kInset = 10;
constexpr double kImageSide = 64;
constexpr double kSpinnerSide = 80;
constexpr double kSmallSpinnerSide = 32;
// The phone's legacy animation curve numbers.
constexpr long kCurveEaseOut = 2;
constexpr unsigned long kOptionCurveEaseIn = 65536;

// Turns rounded corners off and clipping on. User interaction is disabled, so hit-testing passes
// over the box unless a cover view is added.
void applyFixedLook(ui::View& box) {
    box.layer()->setCornerRadius(0);
    box.setClipsToBounds(true);
    box.setUserInteractionEnabled(false);
    box.setExclusiveTouch(true);
}

}  // namespace

// Everything show needs for one box, including an optional auto-hide delay, the choice of an own
// alert-level window, and whether touches to the key window are blocked.
struct FXTipView::Placement {
    enum class Kind { Plain, Image, Wait };
    Kind kind = Kind::Plain;
    std::optional<std::string> text;
    ui::Size size = kBoxSize;
    ui::ImagePtr image;
    std::optional<double> hideAfter;  // none: the creator hides the box
    bool ownWindow = false;
    bool coverTouches = false;
};

FXTipView::FXTipView() : ui::View(ui::Rect{{0, 0}, kBoxSize}) {}

// Replaces the given frame entirely. The box is placed 60 points from the left with its top 120
// points above the key window's centre, or at y -120 when there is no key window.
FXTipView::FXTipView(const ui::Rect& frame) : ui::View(frame) {
    applyFixedLook(*this);
    auto key = ui::Application::sharedApplication().keyWindow();
    const double centreY = key ? key->center().y : 0;
    setFrame({60, centreY - 120, kBoxSize.width, kBoxSize.height});
}

FXTipView::~FXTipView() = default;

std::shared_ptr<FXTipView> FXTipView::initTipView() {
    auto box = std::make_shared<FXTipView>();
    box->setBackgroundColor(ui::Color::blackColor());
    applyFixedLook(*box);
    box->activityIndicator_ =
        std::make_shared<ui::ActivityIndicatorView>(ui::UIActivityIndicatorViewStyleWhiteLarge);
    box->imageView_ = std::make_shared<ui::ImageView>();
    box->textLabel_ = std::make_shared<ui::Label>();
    box->textLabel_->setBackgroundColor(ui::Color::clearColor());
    box->textLabel_->setTextColor(ui::Color::whiteColor());
    box->textLabel_->setTextAlignment(ui::NSTextAlignmentCenter);
    box->textLabel_->setNumberOfLines(0);
    box->textLabel_->setLineBreakMode(ui::NSLineBreakByWordWrapping);
    box->addSubview(box->activityIndicator_);
    box->addSubview(box->imageView_);
    box->addSubview(box->textLabel_);
    return box;
}

std::shared_ptr<FXTipView> FXTipView::show(const Placement& placement) {
    NS_ASSERT_MAIN_THREAD();
    auto box = initTipView();
    const ui::Size size = placement.size;
    box->setFrame({{0, 0}, size});
    ui::Label& label = *box->textLabel_;
    switch (placement.kind) {
        case Placement::Kind::Plain:
            // Plain kind: the label fills the box less a 10-point inset on each side. In a 200 ×
            // 95 box that gives a 180 × 75 label at (10, 10).
            label.setFrame({kInset, kInset, size.width - 2 * kInset, size.height - 2 * kInset});
            break;
        case Placement::Kind::Image:
            // Image kind: a 64-point image sits at the top centre and the label starts at y 64
            // with no bottom inset. In a 200 × 95 box the image is at x 68 and the label is 180 ×
            // 31.
            label.setFrame({kInset, kImageSide, size.width - 2 * kInset, size.height - kImageSide});
            box->imageView_->setFrame({(size.width - kImageSide) / 2, 0, kImageSide, kImageSide});
            box->imageView_->setImage(placement.image);
            break;
        case Placement::Kind::Wait: {
            auto& spinner = *box->activityIndicator_;
            spinner.setActivityIndicatorViewStyle(ui::UIActivityIndicatorViewStyleWhiteLarge);
            if (placement.text) {
                // With text, the 80-point spinner sits at the top centre and the label runs from y
                // 70 to 10 points above the bottom. In a 200 × 95 box the spinner is at x 60 and
                // the label is 180 × 15.
                label.setFrame({kInset, 70, size.width - 2 * kInset, size.height - 80});
                spinner.setFrame({(size.width - kSpinnerSide) / 2, 0, kSpinnerSide, kSpinnerSide});
            } else {
                // Without text, the spinner is centred, which puts it at (60, 7.5) in a 200 × 95
                // box.
                spinner.setFrame({(size.width - kSpinnerSide) / 2, (size.height - kSpinnerSide) / 2,
                                  kSpinnerSide, kSpinnerSide});
            }
            if (placement.coverTouches) {
                // The touch-blocking kind shrinks the spinner to 32 points about the same centre
                // while keeping the large style.
                const ui::Point centre = spinner.center();
                spinner.setFrame({centre.x - kSmallSpinnerSide / 2, centre.y - kSmallSpinnerSide / 2,
                                  kSmallSpinnerSide, kSmallSpinnerSide});
            }
            spinner.startAnimating();
            break;
        }
    }
    // A wait box without text leaves its label empty and never gives it a frame.
    if (placement.text) label.setText(*placement.text);

    box->setAlpha(0);
    applyFixedLook(*box);
    auto key = ui::Application::sharedApplication().keyWindow();
    // Without a key window the box stays at the origin. Unless it has its own window, it is then
    // never added to any view.
    if (key) box->setCenter(key->center());
    if (placement.ownWindow) {
        // Above system alerts and everything else of the app, and never in the way of a touch.
        auto window = ui::Window::create(key ? key->bounds() : ui::Rect{});
        window->setWindowLevel(ui::UIWindowLevelAlert + 1);
        window->setUserInteractionEnabled(false);
        window->setHidden(false);
        window->addSubview(box);
        box->overlayWindow_ = window;
    } else if (key) {
        key->addSubview(box);
        if (placement.coverTouches) {
            // A clear cover over the whole key window, added above the box, takes the touches
            // while the spinner shows. removeTipView takes it away.
            auto cover = ui::View::create(key->bounds());
            cover->setBackgroundColor(ui::Color::clearColor());
            cover->setUserInteractionEnabled(true);
            key->addSubview(cover);
            box->coverView_ = cover;
        }
    }
    if (placement.text) ui::record("toast", *placement.text);
    box->fadeIn();
    // Boxes without a delay, which are the wait kinds, stay until their creator calls hide.
    if (placement.hideAfter) box->scheduleHide(*placement.hideAfter);
    return box;
}

void FXTipView::fadeIn() {
    ui::View::animate(
        kFadeInDuration, 0, kOptionCurveEaseIn, [this] { setAlpha(kShownAlpha); }, nullptr);
}

void FXTipView::scheduleHide(double seconds) {
    // Counted from the show, fade-in included. A default-mode perform: it waits while a list is dragged.
    std::weak_ptr<FXTipView> weak = std::static_pointer_cast<FXTipView>(shared_from_this());
    ns::performAfter(shared_from_this(), "hide", ns::Value(), seconds, ns::bindWeak(weak, &FXTipView::hide));
}

void FXTipView::showTipViewWithTextByTipView(const std::string& text) {
    Placement placement;
    placement.text = text;
    placement.hideAfter = kShowTime;
    show(placement);
}

void FXTipView::showTipViewWithTextByTipView(const std::string& text, double andShowTime) {
    Placement placement;
    placement.text = text;
    placement.hideAfter = andShowTime;
    // Unlike the one-argument form, this form shows the box in its own alert-level window.
    placement.ownWindow = true;
    show(placement);
}

void FXTipView::showSmallTipViewWithText(const std::string& text) {
    Placement placement;
    placement.text = text;
    placement.size = kSmallBoxSize;
    placement.hideAfter = kShowTime;
    show(placement);
}

void FXTipView::showTipViewWithTextByTipView(const std::string& text, const ui::ImagePtr& andImage) {
    showTipViewWithTextByTipView(text, andImage, kShowTime);
}

void FXTipView::showTipViewWithTextByTipView(const std::string& text, const ui::ImagePtr& andImage,
                                             double andShowTime) {
    Placement placement;
    placement.kind = Placement::Kind::Image;
    placement.text = text;
    placement.image = andImage;
    placement.hideAfter = andShowTime;
    show(placement);
}

std::shared_ptr<FXTipView> FXTipView::showWaitTipWithTextAndIndicatorByTipView(
    const std::optional<std::string>& text) {
    Placement placement;
    placement.kind = Placement::Kind::Wait;
    // An empty text counts as none, so the spinner is centred and there is no label.
    if (text && !text->empty()) placement.text = text;
    return show(placement);
}

std::shared_ptr<FXTipView> FXTipView::showWaitTipWithTextAndIndicatorNoRespondToTouchByTipView(
    const std::optional<std::string>& text) {
    Placement placement;
    placement.kind = Placement::Kind::Wait;
    if (text && !text->empty()) placement.text = text;
    placement.coverTouches = true;
    return show(placement);
}

void FXTipView::hide() {
    NS_ASSERT_MAIN_THREAD();
    // Uses the begin/commit animation style. Its stop callback is bound weakly and removes the box
    // only when the animation ID is "hide".
    std::weak_ptr<FXTipView> weak = std::static_pointer_cast<FXTipView>(shared_from_this());
    ui::View::beginAnimations("hide", nullptr);
    ui::View::setAnimationCurve(kCurveEaseOut);
    ui::View::setAnimationDuration(kFadeOutDuration);
    ui::View::setAnimationDelegate(weak);
    ui::View::setAnimationDidStopSelector(ns::bindWeak(weak, &FXTipView::animationDidStop));
    setAlpha(0);
    ui::View::commitAnimations();
}

void FXTipView::animationDidStop(const std::string& animationID, bool /*finished*/, void* /*context*/) {
    // Other animation IDs are ignored. finished is not checked, so an interrupted fade still
    // removes the box.
    if (animationID == "hide") removeTipView();
}

void FXTipView::removeTipView() {
    const auto keep = shared_from_this();  // the superview may hold the last reference
    removeFromSuperview();
    // A second call finds no cover and no window left to act on.
    if (coverView_) coverView_->removeFromSuperview();
    coverView_ = nullptr;
    if (auto window = overlayWindow_.lock()) window->setHidden(true);
    overlayWindow_.reset();
}
