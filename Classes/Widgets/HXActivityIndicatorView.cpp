/*
 * Keeps one blade view per slot in indicators_, each pivoting on the ring's centre and turned to
 * 2π·i / indicatorCount_. currentDisplayCount_ says how many leading blades are shown; the rest
 * wait hidden at the last shown blade's angle. setCurrentDisplayCount sets this at once through
 * placeItems, or moves it by one blade per animation step, each step's completion changing the
 * count by one and calling setCurrentDisplayCount again until the target is met. The spin is a
 * separate repeating rotation on the ring's own layer.
 */
#include "Widgets/HXActivityIndicatorView.h"

#include <algorithm>
#include <numbers>

#include "UIKit/Animation.h"

HXActivityIndicatorView::HXActivityIndicatorView(const ui::Rect& frame) : ui::View(frame) {
    // A negative count reserves nothing, and setupItems' loop then makes no blades.
    indicators_.reserve(static_cast<std::size_t>(std::max(indicatorCount_, 0)));
    setupItems();
}

ui::AffineTransform HXActivityIndicatorView::transformForItem(const HXActivityIndicatorItem& /*item*/,
                                                              int index) const {
    // With 12 blades, index 3 turns by 2·3·π / 12 = π/2.
    return ui::AffineTransformMakeRotation(2.0 * index * std::numbers::pi / indicatorCount_);
}

ui::Rect HXActivityIndicatorView::frameForItem(const HXActivityIndicatorItem& item, int /*index*/) const {
    // A 40 x 40 ring with a 2 x 12.5 blade gives the frame (19, 7.5, 2, 12.5), whose lower middle
    // is (20, 20), the ring's centre.
    const ui::Rect b = bounds();
    const ui::Size size = item.bounds().size;
    // The blade's anchor, the middle of its lower edge, lands on the ring's centre.
    return {b.size.width / 2 - indicatorWidth_ * 0.5, b.size.height / 2 - size.height, size.width,
            size.height};
}

void HXActivityIndicatorView::setupItems() {
    const int shownBefore = std::max(currentDisplayCount_ - 1, 0);
    for (int i = 0; i < indicatorCount_; ++i) {
        auto item = std::make_shared<HXActivityIndicatorItem>(indicatorImage_, indicatorWidth_,
                                                              indicatorHeight_, indicatorRadius_);
        // The anchor is set before the frame and the transform so that the rotation pivots on the
        // ring's centre rather than on the blade's middle.
        item->layer()->setAnchorPoint({0.5, 1.0});
        // Hidden blades sit at the last shown blade's slot (slot 0 when none shows), so an
        // animated show turns each one out from there.
        const int place = i < currentDisplayCount_ ? i : shownBefore;
        item->setFrame(frameForItem(*item, place));
        item->setTransform(transformForItem(*item, place));
        item->setHidden(i >= currentDisplayCount_);
        addSubview(item);
        indicators_.push_back(std::move(item));
    }
}

void HXActivityIndicatorView::reloadItems() {
    // Blades set up with the earlier properties are taken off first, so the view only ever holds
    // one set.
    for (const auto& item : indicators_) item->removeFromSuperview();
    indicators_.clear();
    setupItems();
}

void HXActivityIndicatorView::reloadItems(const std::function<void()>& changes) {
    if (changes) changes();
    reloadItems();
}

void HXActivityIndicatorView::setCurrentDisplayCount(int count, bool animated) {
    // The count is clamped only in the direction it moves: lower values to at least 0, higher ones
    // to at most indicatorCount_; an equal count starts nothing.
    if (count < currentDisplayCount_)
        hideItemsWithNewDisplayCount(std::max(count, 0), animated);
    else if (count > currentDisplayCount_)
        showItemsWithNewDisplayCount(std::min(count, indicatorCount_), animated);
}

void HXActivityIndicatorView::placeItems() {
    const int last = std::max(currentDisplayCount_ - 1, 0);
    for (int i = 0; i < static_cast<int>(indicators_.size()); ++i) {
        const auto& item = indicators_[static_cast<std::size_t>(i)];
        const bool shown = i < currentDisplayCount_;
        item->setTransform(transformForItem(*item, shown ? i : last));
        item->setHidden(!shown);
    }
}

void HXActivityIndicatorView::showItemsWithNewDisplayCount(int count, bool animated) {
    if (!animated) {
        // Running blade animations are dropped before the blades are placed at once.
        removeItemAnimations();
        currentDisplayCount_ = count;
        placeItems();
        return;
    }
    if (indicators_.empty()) return;
    // shown is the blade turning out this step. Going from 3 to 5 of 12, step one turns blade 3 to
    // its angle and shows it, and blades 4 to 11 follow hidden; the completion makes the count 4
    // and calls again, step two turns blade 4, and at a count of 5 the chain ends.
    const int shown = std::min(currentDisplayCount_, static_cast<int>(indicators_.size()) - 1);
    std::weak_ptr<HXActivityIndicatorView> weak = sharedAs<HXActivityIndicatorView>();
    ui::View::animate(
        indicatorSpinDuration_, 0,
        ui::UIViewAnimationOptionCurveLinear | ui::UIViewAnimationOptionBeginFromCurrentState,
        [weak, shown] {
            auto self = weak.lock();
            if (!self) return;
            for (int i = shown; i < static_cast<int>(self->indicators_.size()); ++i) {
                const auto& item = self->indicators_[static_cast<std::size_t>(i)];
                // The new blade turns out to its own angle; the ones beyond wait, hidden, at its angle.
                item->setTransform(self->transformForItem(*item, shown));
                item->setHidden(i != shown);
            }
        },
        [weak, count](bool finished) {
            auto self = weak.lock();
            // A step that was cut short stops the chain.
            if (!self || !finished) return;
            // The guard keeps the count from passing indicatorCount_.
            if (self->currentDisplayCount_ < self->indicatorCount_) ++self->currentDisplayCount_;
            self->setCurrentDisplayCount(count, true);
        });
}

void HXActivityIndicatorView::hideItemsWithNewDisplayCount(int count, bool animated) {
    if (!animated) {
        removeItemAnimations();
        currentDisplayCount_ = count;
        placeItems();
        return;
    }
    // turning is the last shown blade. Going from 5 to 3, step one folds blade 4 onto blade 3's
    // angle and hides it at the end, making the count 4; step two folds blade 3 onto blade 2,
    // making 3.
    const int turning = currentDisplayCount_ - 1;
    // With no blade shown, or a count beyond the blades there are, nothing turns and no step
    // starts.
    if (turning < 0 || turning >= static_cast<int>(indicators_.size())) return;
    std::weak_ptr<HXActivityIndicatorView> weak = sharedAs<HXActivityIndicatorView>();
    ui::View::animate(
        indicatorSpinDuration_, 0,
        ui::UIViewAnimationOptionCurveLinear | ui::UIViewAnimationOptionBeginFromCurrentState,
        [weak, turning] {
            auto self = weak.lock();
            if (!self) return;
            const int back = std::max(turning - 1, 0);
            for (int i = turning; i < static_cast<int>(self->indicators_.size()); ++i) {
                const auto& item = self->indicators_[static_cast<std::size_t>(i)];
                item->setTransform(self->transformForItem(*item, back));
                if (i > turning) item->setHidden(true);
            }
        },
        [weak, turning, count](bool finished) {
            auto self = weak.lock();
            if (!self || !finished) return;
            // The folding blade is hidden only now, so it stays visible while it turns onto its
            // neighbour.
            self->indicators_[static_cast<std::size_t>(turning)]->setHidden(true);
            if (self->currentDisplayCount_ > 0) --self->currentDisplayCount_;
            self->setCurrentDisplayCount(count, true);
        });
}

void HXActivityIndicatorView::startAnimating() {
    // The ring is filled without animation so the spin starts on a full ring.
    if (currentDisplayCount_ < indicatorCount_) setCurrentDisplayCount(indicatorCount_, false);
    addAnimations();
}

void HXActivityIndicatorView::stopAnimating() {
    removeAnimations();
}

void HXActivityIndicatorView::addAnimations() {
    // One full turn per spinDuration_, repeated without end and kept after completion, on the
    // ring's own layer rather than on the blades.
    auto spin = ui::BasicAnimation::animationWithKeyPath("transform.rotation.z");
    spin->setFromValue(ns::Value(0.0));
    spin->setToValue(ns::Value(2 * std::numbers::pi));
    spin->setDuration(spinDuration_);
    spin->setRepeatCount(ui::HUGE_VALF_REPEAT);
    spin->setRemovedOnCompletion(false);
    layer()->addAnimation(spin, kSpinAnimationKey);
}

void HXActivityIndicatorView::removeAnimations() {
    // Only the ring's layer is cleared; blade layers and the ring's transform are left as they
    // are.
    layer()->removeAllAnimations();
}

void HXActivityIndicatorView::removeItemAnimations() {
    for (const auto& item : indicators_) item->layer()->removeAllAnimations();
}
