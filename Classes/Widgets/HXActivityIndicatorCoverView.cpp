/*
 * Builds the loading cover in one setUp shared by all constructors: the style picks the
 * background, the spinner style and the retry pictures, the retry button with its label is always
 * made, and the cover starts hidden. startAnimating, stopAnimating and
 * stopAnimationWithRetryAction switch between the looks by showing or hiding the cover, the
 * spinner and the button. A tap on the button goes through tapped, which returns to the loading
 * look and then calls the stored action while its weak target still lives.
 */
#include "Widgets/HXActivityIndicatorCoverView.h"

#include "Render/Font.h"
#include "Render/Image.h"

namespace {

const ui::Rect kRetryButtonFrame{0, 0, 60, 105};
// The label starts at y 105, the button's lower edge, so the text hangs directly below the picture
// area.
const ui::Rect kLabelFrame{0, 105, 160, 16};

struct StyleLook {
    ui::Color background;
    ui::ActivityIndicatorViewStyle spinner;
    const char* normalImage;
    const char* pressedImage;
};

// Article and default share the white look, photo is black with a white spinner; any other value
// gives nullopt, so setUp sets no background, makes no spinner and sets no pictures.
std::optional<StyleLook> lookForStyle(long style) {
    switch (style) {
        case HXActivityIndicatorCoverStyleArticle:
        case HXActivityIndicatorCoverStyleDefault:
            return StyleLook{ui::Color::whiteColor(), ui::UIActivityIndicatorViewStyleGray,
                             "cover_reload_normal_article.png", "cover_reload_press_article.png"};
        case HXActivityIndicatorCoverStylePhoto:
            return StyleLook{ui::Color::blackColor(), ui::UIActivityIndicatorViewStyleWhite,
                             "cover_reload_normal_photo.png", "cover_reload_press_photo.png"};
        default:
            return std::nullopt;
    }
}

}  // namespace

HXActivityIndicatorCoverView::HXActivityIndicatorCoverView() {
    setUp(HXActivityIndicatorCoverStyleDefault);
}

HXActivityIndicatorCoverView::HXActivityIndicatorCoverView(const ui::Rect& frame) : ui::View(frame) {
    setUp(HXActivityIndicatorCoverStyleDefault);
}

HXActivityIndicatorCoverView::HXActivityIndicatorCoverView(const ui::Rect& frame, long style)
    : ui::View(frame) {
    setUp(style);
}

void HXActivityIndicatorCoverView::setUp(long style) {
    const std::optional<StyleLook> look = lookForStyle(style);
    if (look) {
        setBackgroundColor(look->background);
        indicator_ = std::make_shared<ui::ActivityIndicatorView>(look->spinner);
        indicator_->setHidesWhenStopped(true);
        addSubview(indicator_);
    }

    // The button is made for every style, so retryButton_ is never null and the methods below use
    // it without a check, unlike indicator_.
    retryButton_ = std::make_shared<ui::Button>(kRetryButtonFrame, ui::UIButtonTypeCustom);
    if (look) {
        retryButton_->setImage(ui::Image::imageNamed(look->normalImage), ui::UIControlStateNormal);
        retryButton_->setImage(ui::Image::imageNamed(look->pressedImage), ui::UIControlStateHighlighted);
    }
    retryButton_->setHidden(true);
    // The cover owns the button through its subviews, and the button's action must not keep the cover.
    retryButton_->addTarget(
        {}, "tapped", [this](ui::Control&, ui::Event*) { tapped(); }, ui::UIControlEventTouchUpInside);
    addSubview(retryButton_);

    // The label hangs under the picture, 50 points beyond each side of it, and shows and hides with it;
    // only the picture itself takes the tap.
    textLabel_ = std::make_shared<ui::Label>(kLabelFrame);
    // Centring at x 30, half the button's 60 width, while keeping y 113, the middle of 105 to 121.
    textLabel_->setCenter({kRetryButtonFrame.size.width / 2, textLabel_->center().y});
    textLabel_->setFont(ui::Font::systemFontOfSize(13));
    textLabel_->setTextColor(ui::Color(155 / 255.0, 155 / 255.0, 155 / 255.0));
    textLabel_->setBackgroundColor(ui::Color::clearColor());
    textLabel_->setTextAlignment(ui::NSTextAlignmentCenter);
    textLabel_->setText(kHXActivityIndicatorCoverRetryText);
    retryButton_->addSubview(textLabel_);

    // The cover stays hidden until a caller picks a look.
    setHidden(true);
    layoutSubviews();
}

void HXActivityIndicatorCoverView::layoutSubviews() {
    const ui::Point centre = center();
    // For a 320 x 480 cover at origin 0, 0 the centre is (160, 240), so the spinner and the button
    // go to (160, 214).
    const ui::Point raised{centre.x, centre.y - kRaise};
    // The centre of the frame: every screen makes its cover over its view's bounds, at origin 0, 0.
    if (indicator_) indicator_->setCenter(raised);
    retryButton_->setCenter(raised);
}

void HXActivityIndicatorCoverView::startAnimating() {
    retryButton_->setHidden(true);
    if (indicator_) indicator_->startAnimating();
    setHidden(false);
}

void HXActivityIndicatorCoverView::stopAnimating() {
    if (indicator_) indicator_->stopAnimating();
    setHidden(true);
}

void HXActivityIndicatorCoverView::stopAnimationWithRetryAction(std::function<void()> action,
                                                                std::weak_ptr<const void> withActObject) {
    setHidden(false);
    if (indicator_) indicator_->stopAnimating();
    retryButton_->setHidden(false);
    retryAction_ = std::move(action);
    actObject_ = std::move(withActObject);
    // The target's life is checked only at this call; tapped checks it again, since it may be gone
    // by the time of the tap.
    retryButton_->setUserInteractionEnabled(retryAction_ && !actObject_.expired());
}

void HXActivityIndicatorCoverView::tapped() {
    // The loading look hides the button before the action runs.
    startAnimating();
    // A gone screen loads nothing; the spinner then runs until the cover is told otherwise.
    auto target = actObject_.lock();
    if (target && retryAction_) {
        // The action runs from a copy because it may call stopAnimationWithRetryAction again,
        // which reassigns retryAction_ and would otherwise destroy the function while it executes.
        auto action = retryAction_;
        action();
    }
}
