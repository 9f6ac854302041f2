/*
 * Builds a strip of tagged share, like and favourite buttons and changes their pictures by tag.
 * Each add goes through addButton: buttonFrame places the button from the class-wide count, and
 * buttonWithTarget wires the touch-up action, resizes the group through setSelfFrame and then
 * raises the count. Later lookups find a button only by its tag, so each setter works on whichever
 * button carries that tag. The animated setters run pop, which changes the picture only after the
 * swell-and-shrink has ended.
 */
#include "RightBarButtonsView.h"

#include "Foundation/BindWeak.h"
#include "Foundation/ProcessWide.h"
#include "Render/Image.h"
#include "Widgets/HXAlphaButton.h"

namespace {

// The count of buttons made, one for the class. Main thread.
long& madeButtons() {
    // The slot is kept under this name in the process and starts at 0, so every instance reads and
    // writes the same count.
    static ns::ProcessWide<long> count("RightBarButtonsView buttonCount", [] { return 0L; });
    return count.slot();
}

}  // namespace

RightBarButtonsView::RightBarButtonsView() {
    // A group built earlier keeps its frames, but any button added to it afterwards is placed as
    // if the count had started from this group.
    madeButtons() = 0;
}

long RightBarButtonsView::buttonCount() {
    return madeButtons();
}

ui::Rect RightBarButtonsView::buttonFrame() {
    const long count = madeButtons();
    // With count c the button sits at x 69c, 44 by 44, at y 0: for example c = 0 gives x 0, c = 1
    // gives 69 and c = 2 gives 138.
    return {count == 0 ? 0.0 : kStep * static_cast<double>(count), 0, kSide, kSide};
}

void RightBarButtonsView::setSelfFrame() {
    const double count = static_cast<double>(madeButtons());
    // 276 + 44 = 320: the right edge stays at the bar's.
    setFrame({276 - kStep * count, 0, kStep * count + kSide, kSide});
}

std::shared_ptr<HXAlphaButton> RightBarButtonsView::buttonWithTarget(std::weak_ptr<const void> target,
                                                                     const std::string& selector,
                                                                     Action action, const ui::Rect& frame) {
    auto button = HXAlphaButton::buttonWithType(ui::UIButtonTypeCustom);
    button->setFrame(frame);
    button->addTarget(std::move(target), selector, std::move(action), ui::UIControlEventTouchUpInside);
    // The frame is set before the count rises, so it covers the new button exactly. In the other
    // order the group would be one 69-point step wider than its buttons, and they would all sit 69
    // points left of the bar's edge.
    setSelfFrame();
    ++madeButtons();
    return button;
}

void RightBarButtonsView::addButton(long tag, std::weak_ptr<const void> target, const std::string& selector,
                                    Action action) {
    // buttonFrame reads the count before buttonWithTarget raises it, so the button takes the next
    // free slot.
    auto button = buttonWithTarget(std::move(target), selector, std::move(action), buttonFrame());
    button->setTag(tag);
    addSubview(button);
}

void RightBarButtonsView::addShareBarButtonWithTarget(std::weak_ptr<const void> target,
                                                      const std::string& selector, Action action) {
    addButton(kShareTag, std::move(target), selector, std::move(action));
}

void RightBarButtonsView::addLikeButtonWithTarget(std::weak_ptr<const void> target,
                                                  const std::string& selector, Action action) {
    addButton(kLikeTag, std::move(target), selector, std::move(action));
}

void RightBarButtonsView::addFavoriteButtonWithTarget(std::weak_ptr<const void> target,
                                                      const std::string& selector, Action action) {
    addButton(kFavoriteTag, std::move(target), selector, std::move(action));
}

std::shared_ptr<HXAlphaButton> RightBarButtonsView::buttonWithTag(long tag) {
    for (const auto& view : subviews()) {
        // Answers the first subview with the tag, so a second button with the same tag is never
        // found. A matching subview that is not an HXAlphaButton gives nullptr instead of
        // searching on.
        if (view->tag() == tag) return std::dynamic_pointer_cast<HXAlphaButton>(view);
    }
    return nullptr;
}

std::shared_ptr<HXAlphaButton> RightBarButtonsView::shareButton() {
    return buttonWithTag(kShareTag);
}
std::shared_ptr<HXAlphaButton> RightBarButtonsView::likeButton() {
    return buttonWithTag(kLikeTag);
}
std::shared_ptr<HXAlphaButton> RightBarButtonsView::favoriteButton() {
    return buttonWithTag(kFavoriteTag);
}

void RightBarButtonsView::setImage(long tag, const char* name) {
    // Without a button of that tag nothing changes.
    if (auto button = buttonWithTag(tag))
        button->setImage(ui::Image::imageNamed(name), ui::UIControlStateNormal);
}

void RightBarButtonsView::pop(long tag, const char* name) {
    auto button = buttonWithTag(tag);
    // Without the button there is no animation and no new picture.
    if (!button) return;
    // The animation blocks hold the view only through this weak pointer; the final step reaches
    // setImage through bindWeak.
    std::weak_ptr<RightBarButtonsView> weakSelf =
        std::static_pointer_cast<RightBarButtonsView>(shared_from_this());
    // The button is held by the blocks until the pop ends, as the animation holds its view.
    ui::View::animate(
        kPopLegSeconds, 0, ui::UIViewAnimationOptionCurveEaseIn,
        [button] { button->setTransform(ui::AffineTransformMakeScale(kPopScale, kPopScale)); },
        [button, weakSelf, tag, name](bool) {
            // The second leg starts in the first leg's completion whatever its finished flag, so a
            // pop takes 2 × 0.2 = 0.4 s, ease-in both ways. setImage then looks the button up by
            // tag again.
            ui::View::animate(
                kPopLegSeconds, 0, ui::UIViewAnimationOptionCurveEaseIn,
                [button] { button->setTransform(ui::AffineTransformIdentity); },
                ns::bindWeak(weakSelf, &RightBarButtonsView::setImage, tag, name));
        });
}

void RightBarButtonsView::setShareButtonImage() {
    // Each plain setter differs only in tag and picture name, and does nothing when its button was
    // not added.
    setImage(kShareTag, "navigationbar_share_icon.png");
}
void RightBarButtonsView::setLikeButtonLikeImage() {
    setImage(kLikeTag, "navigationBarItem_like_normal.png");
}
void RightBarButtonsView::setLikeButtonLikedImage() {
    setImage(kLikeTag, "navigationBarItem_liked_normal.png");
}
void RightBarButtonsView::setFavoriteButtonFavoriteImage() {
    setImage(kFavoriteTag, "navigationBarItem_favorite_normal.png");
}
void RightBarButtonsView::setFavoriteButtonFavoritedImage() {
    setImage(kFavoriteTag, "navigationBarItem_favorited_normal.png");
}
void RightBarButtonsView::setPBShareButtonImage() {
    setImage(kShareTag, "navigationbar_pic_share_icon.png");
}
void RightBarButtonsView::setPBLikeButtonLikeImage() {
    setImage(kLikeTag, "navigationBarItem_like_normal_PB.png");
}
void RightBarButtonsView::setPBLikeButtonLikedImage() {
    setImage(kLikeTag, "navigationBarItem_liked_normal_PB.png");
}
void RightBarButtonsView::setPBFavoriteButtonFavoriteImage() {
    setImage(kFavoriteTag, "navigationBarItem_favorite_normal_PB.png");
}
void RightBarButtonsView::setPBFavoriteButtonFavoritedImage() {
    setImage(kFavoriteTag, "navigationBarItem_favorited_normal_PB.png");
}

// There is no animated share setter; each animated setter shows the same picture as its plain
// counterpart, after the pop.
void RightBarButtonsView::setLikeButtonLikedImageAnimated() {
    pop(kLikeTag, "navigationBarItem_liked_normal.png");
}
void RightBarButtonsView::setLikeButtonLikeImageAnimated() {
    pop(kLikeTag, "navigationBarItem_like_normal.png");
}
void RightBarButtonsView::setFavoriteButtonFavoritedImageAnimated() {
    pop(kFavoriteTag, "navigationBarItem_favorited_normal.png");
}
void RightBarButtonsView::setFavoriteButtonFavoriteImageAnimated() {
    pop(kFavoriteTag, "navigationBarItem_favorite_normal.png");
}
// The PB animated setters pop the same two buttons, with the picture browser's pictures.
void RightBarButtonsView::setPBLikeButtonLikedImageAnimated() {
    pop(kLikeTag, "navigationBarItem_liked_normal_PB.png");
}
void RightBarButtonsView::setPBLikeButtonLikeImageAnimated() {
    pop(kLikeTag, "navigationBarItem_like_normal_PB.png");
}
void RightBarButtonsView::setPBFavoriteButtonFavoriteImageAnimated() {
    pop(kFavoriteTag, "navigationBarItem_favorite_normal_PB.png");
}
void RightBarButtonsView::setPBFavoriteButtonFavoritedImageAnimated() {
    pop(kFavoriteTag, "navigationBarItem_favorited_normal_PB.png");
}
