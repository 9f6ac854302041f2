/*
 * Builds the head of the "me" tab: a fading background, a round photo button set inside a ring
 * image, a centred name button and a description label, all laid out against the width the frame
 * had at construction. The setters fill these views, and each one first wires the photo and name
 * buttons so that taps reach the weakly held delegate. Wiring waits until a setter runs or the
 * view joins a superview, because it needs the head to be owned by a shared pointer; a flag makes
 * sure it happens only once. Touches on the name dim the photo through the HXAlphaButton delegate
 * calls.
 */
#include "Account/HXUserCenterHeadView.h"

#include <cmath>

#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/Animation.h"
#include "UIKit/Layer.h"

namespace {

// The ring is 80 points square, centred across the width and 24 points below the top; on a
// 320-point-wide head its left edge is at (320 - 80) / 2 = 120.
constexpr double kRingSize = 80;
constexpr double kRingTop = 24;
// The photo sits inside the ring's 2.5-point border.
constexpr double kPhotoInset = 2.5;
// The name row runs from 112 to 128 and the description from 130 to 140. Both start full width,
// and setUserName later narrows the name button.
constexpr double kNameTop = 112;
constexpr double kNameHeight = 16;
constexpr double kDescTop = 130;
constexpr double kDescHeight = 10;

}  // namespace

HXUserCenterGravityView::HXUserCenterGravityView(const ui::Rect& frame) : ui::View(frame) {
    imageView_ = std::make_shared<ui::ImageView>(bounds());
    addSubview(imageView_);
    setBackgroundImage(ui::Image::imageNamed("usercenter_bg.png"));
}

// The picture is set first, then a fade transition is added to the layer, so the change of
// contents is animated. Reusing the key "animation" means a new picture replaces a fade that is
// still running.
void HXUserCenterGravityView::setBackgroundImage(const ui::ImagePtr& image) {
    imageView_->setImage(image);
    auto fade = ui::Transition::animation();
    fade->setDuration(kFadeDuration);
    fade->setType(ui::kCATransitionFade);
    fade->setFillMode(ui::kCAFillModeForwards);
    fade->setRemovedOnCompletion(true);
    imageView_->layer()->addAnimation(fade, "animation");
}

HXUserCenterHeadView::HXUserCenterHeadView(const ui::Rect& frame) : ui::View(frame) {
    // Clipping keeps the background and every other subview inside the head's frame.
    setClipsToBounds(true);
    width_ = bounds().size.width;

    gravityView_ = std::make_shared<HXUserCenterGravityView>(ui::Rect{0, 0, width_, kBackgroundHeight});
    addSubview(gravityView_);

    const ui::Rect ring{(width_ - kRingSize) / 2, kRingTop, kRingSize, kRingSize};
    auto ringView = std::make_shared<ui::ImageView>(ui::Image::imageNamed("userPhotoBg"));
    ringView->setFrame(ring);
    addSubview(ringView);

    userPhotoButton_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    userPhotoButton_->setFrame(ui::RectInset(ring, kPhotoInset, kPhotoInset));
    userPhotoButton_->setAdjustsImageWhenHighlighted(false);
    userPhotoButton_->layer()->setMasksToBounds(true);
    // Half the inset width, 37.5 points for the 75-point photo, combined with masksToBounds clips
    // the picture to a circle inside the ring.
    userPhotoButton_->layer()->setCornerRadius(userPhotoButton_->bounds().size.width / 2);
    addSubview(userPhotoButton_);

    userNameButton_ = HXAlphaButton::initWithFrame({0, kNameTop, width_, kNameHeight});
    userNameButton_->setUserInteractionEnabled(true);
    userNameButton_->setBackgroundColor(ui::Color::clearColor());
    userNameButton_->titleLabel()->setTextAlignment(ui::NSTextAlignmentCenter);
    userNameButton_->titleLabel()->setLineBreakMode(ui::NSLineBreakByTruncatingTail);
    userNameButton_->titleLabel()->setFont(ui::Font::fontWithName("HelveticaNeue", 16));
    userNameButton_->setTitleColor(ui::Color::whiteColor(), ui::UIControlStateNormal);
    addSubview(userNameButton_);

    userDescLabel_ = std::make_shared<ui::Label>(ui::Rect{0, kDescTop, width_, kDescHeight});
    userDescLabel_->setBackgroundColor(ui::Color::clearColor());
    userDescLabel_->setTextColor(ui::Color::whiteColor());
    userDescLabel_->setFont(ui::Font::fontWithName("HelveticaNeue", 10));
    userDescLabel_->setTextAlignment(ui::NSTextAlignmentCenter);
    addSubview(userDescLabel_);
}

HXUserCenterHeadView::~HXUserCenterHeadView() = default;

void HXUserCenterHeadView::wireButtons() {
    // The targets and the name button's delegate hold the head weakly, so they can only be set once it is
    // owned by a shared pointer.
    if (wired_) return;
    // The flag is set before any wiring, so the calls from didMoveToSuperview and from each setter
    // after the first one return at once.
    wired_ = true;
    auto self = std::static_pointer_cast<HXUserCenterHeadView>(shared_from_this());
    // Both buttons send the same action, so a tap on the name is reported to the delegate exactly
    // as a tap on the photo.
    for (const auto& button : {std::static_pointer_cast<ui::Button>(userPhotoButton_),
                               std::static_pointer_cast<ui::Button>(userNameButton_)}) {
        button->addTarget(self,
                          "userPhotoButtonVieClicked:", &HXUserCenterHeadView::userPhotoButtonVieClicked,
                          ui::UIControlEventTouchUpInside);
    }
    userNameButton_->setDelegate(std::static_pointer_cast<HXAlphaButtonDelegate>(self));
}

void HXUserCenterHeadView::setUserName(const std::optional<std::string>& name) {
    wireButtons();
    const std::string text = name.value_or("");
    // The name is measured in the button's own font and rounded up. A 97.3-point name becomes 98
    // points wide, and on a 320-point head x is ceil(111) = 111. An absent name is drawn as an
    // empty title.
    const double width = std::ceil(ui::sizeWithFont(text, userNameButton_->titleLabel()->font()).width);
    const double x = std::ceil((bounds().size.width - width) / 2);
    const ui::Rect frame = userNameButton_->frame();
    // Only x and width change; the row's top and height stay as they were built.
    userNameButton_->setFrame({x, frame.origin.y, width, frame.size.height});
    userNameButton_->setTitle(text, ui::UIControlStateNormal);
}

void HXUserCenterHeadView::setUserImage(const ui::ImagePtr& image) {
    wireButtons();
    userPhotoButton_->setImage(image, ui::UIControlStateNormal);
}

void HXUserCenterHeadView::setUserDesc(const std::optional<std::string>& text) {
    wireButtons();
    userDescLabel_->setText(text.value_or(""));
}

void HXUserCenterHeadView::gravityBackgroundViewImage(const ui::ImagePtr& image) {
    if (image) gravityView_->setBackgroundImage(image);
}

void HXUserCenterHeadView::userPhotoButtonVieClicked() {
    // If the delegate has already gone, the tap is silently dropped.
    if (auto owner = delegate()) owner->headViewUserPhotoClick(*this);
}

void HXUserCenterHeadView::weatherClicked() {
    if (auto owner = delegate()) owner->headViewWeatherClick(*this);
}

void HXUserCenterHeadView::highlightAlphaButton(HXAlphaButton& button) {
    // Buttons are matched by address, so only the head's own name button affects the photo.
    if (&button == userNameButton_.get()) highlight(*userPhotoButton_);
}

void HXUserCenterHeadView::normalAlphaButton(HXAlphaButton& button) {
    if (&button == userNameButton_.get()) normal(*userPhotoButton_);
}

void HXUserCenterHeadView::highlight(ui::Button& button) {
    button.setAlpha(HXAlphaButton::kPressedAlpha);
}

void HXUserCenterHeadView::normal(ui::Button& button) {
    button.setAlpha(1.0);
}
