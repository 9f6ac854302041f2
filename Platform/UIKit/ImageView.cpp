/*
 * Draws a plain, highlighted or animated picture into the view's bounds. The frame is chosen from
 * the clock at draw time: displayedImage takes the view's own animation frames while isAnimating
 * holds, else the highlighted or plain picture, and for a picture that has frames of its own picks
 * one by the time since setImage. Setters only mark the view for redraw. rectForContentMode places
 * the picture for the content mode, and drawRect can fade it, or darken it through its alpha mask.
 */
#include "UIKit/ImageView.h"

#include <cmath>

#include "Foundation/Clock.h"
#include "Render/GraphicsContext.h"

namespace ui {

namespace {

// Frame i of n over `duration` at time `elapsed`; repeats (0 = for ever) run out on the last frame.
std::size_t frameAt(std::size_t count, double duration, long repeats, double elapsed) {
    if (count == 0) return 0;
    // With no duration frames run at 30 a second: 12 frames take 0.4 s.
    if (duration <= 0) duration = double(count) / 30.0;
    // Once the repeats have run out, the last frame stays.
    if (repeats > 0 && elapsed >= duration * double(repeats)) return count - 1;
    double phase = std::fmod(std::max(0.0, elapsed), duration) / duration;
    // 4 frames over 2 s at 5.2 s: fmod gives 1.2, phase 0.6, frame 2. The min keeps a rounded
    // phase from indexing past the end.
    return std::min(count - 1, static_cast<std::size_t>(phase * double(count)));
}

// An animated image's own frame for a time, by its frame durations.
ImagePtr imageFrameAt(const ImagePtr& image, double elapsed) {
    const auto& frames = image->images();
    if (frames.empty()) return image;
    const auto& durations = image->frameDurations();
    double total = image->duration();
    // Per-frame durations are used only when there is one per frame and the total is positive;
    // otherwise frames are evenly spaced and loop.
    if (total <= 0 || durations.size() != frames.size())
        return frames[frameAt(frames.size(), total, 0, elapsed)];
    // Durations 0.1 and 0.3 (total 0.4) at 0.55 s: t is 0.15, past the first frame, so the second
    // is shown.
    double t = std::fmod(std::max(0.0, elapsed), total);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (t < durations[i]) return frames[i];
        t -= durations[i];
    }
    // Reached only when the durations add up to less than the total.
    return frames.back();
}

}  // namespace

ImageView::ImageView() : ImageView(Rect()) {}

ImageView::ImageView(const Rect& frame) : View(frame) {
    // Not touchable and not opaque, by default.
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::ImageView(ImagePtr image, ImagePtr highlightedImage)
    : ImageView(Rect(Point{}, image ? image->size() : Size{})) {
    image_ = std::move(image);
    highlightedImage_ = std::move(highlightedImage);
    // Start time for the picture's own frames.
    imageSetAt_ = ns::currentClock().now();
}

void ImageView::setImage(ImagePtr image) {
    // Setting the same picture again does not restart its own frame timing.
    if (image == image_) return;
    image_ = std::move(image);
    imageSetAt_ = ns::currentClock().now();
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(ImagePtr image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<ImagePtr> images) {
    animationImages_ = std::move(images);
    // Emptying the frames also stops animating.
    if (animationImages_.empty()) animating_ = false;
    setNeedsDisplay();
}

void ImageView::setHighlightedAnimationImages(std::vector<ImagePtr> images) {
    highlightedAnimationImages_ = std::move(images);
    setNeedsDisplay();
}

void ImageView::startAnimating() {
    // Ignored without frames or while animating; restarting needs stopAnimating first.
    if (animationImages_.empty() || isAnimating()) return;
    animating_ = true;
    animationStart_ = ns::currentClock().now();
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    animating_ = false;
    setNeedsDisplay();
}

bool ImageView::isAnimating() const {
    if (!animating_) return false;
    // A repeat count of zero or less loops for ever.
    if (animationRepeatCount_ <= 0) return true;
    double duration = animationDuration_ > 0 ? animationDuration_ : double(animationImages_.size()) / 30.0;
    // animating_ stays true after the repeats end; time alone decides. Duration 1 s and 3 repeats:
    // false after 3 s, and the plain picture shows again.
    return ns::currentClock().now() - animationStart_ < duration * double(animationRepeatCount_);
}

ImagePtr ImageView::displayedImage() const {
    if (isAnimating()) {
        // Highlighted frames are used only when there are some.
        const auto& frames = highlighted_ && !highlightedAnimationImages_.empty()
                                 ? highlightedAnimationImages_
                                 : animationImages_;
        double elapsed = ns::currentClock().now() - animationStart_;
        return frames[frameAt(frames.size(), animationDuration_, animationRepeatCount_, elapsed)];
    }
    ImagePtr image = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (image && !image->images().empty()) return imageFrameAt(image, ns::currentClock().now() - imageSetAt_);
    return image;
}

void ImageView::setAdjustment(Adjustment adjustment) {
    if (adjustment == adjustment_) return;
    adjustment_ = adjustment;
    setNeedsDisplay();
}

Rect ImageView::rectForContentMode(ViewContentMode mode, const Rect& bounds, Size image) {
    double w = bounds.size.width, h = bounds.size.height;
    switch (mode) {
        case UIViewContentModeScaleToFill:
        case UIViewContentModeRedraw:
            return bounds;
        case UIViewContentModeScaleAspectFit:
        case UIViewContentModeScaleAspectFill: {
            // A picture with no size fills the bounds.
            if (image.width <= 0 || image.height <= 0) return bounds;
            double sx = w / image.width, sy = h / image.height;
            // Bounds 200 x 100, picture 100 x 100: fit uses 1 and gives 100 x 100 at x 50; fill
            // uses 2 and gives 200 x 200 at y -50.
            double s = mode == UIViewContentModeScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            Size size{image.width * s, image.height * s};
            return Rect(bounds.origin.x + (w - size.width) / 2, bounds.origin.y + (h - size.height) / 2,
                        size.width, size.height);
        }
        default:
            break;
    }
    // Other modes keep the natural size and start centred; the cases below move one or both axes,
    // and Center keeps both.
    double x = bounds.origin.x + (w - image.width) / 2, y = bounds.origin.y + (h - image.height) / 2;
    switch (mode) {
        case UIViewContentModeTop:
            y = bounds.origin.y;
            break;
        case UIViewContentModeBottom:
            y = bounds.maxY() - image.height;
            break;
        case UIViewContentModeLeft:
            x = bounds.origin.x;
            break;
        case UIViewContentModeRight:
            x = bounds.maxX() - image.width;
            break;
        case UIViewContentModeTopLeft:
            x = bounds.origin.x, y = bounds.origin.y;
            break;
        case UIViewContentModeTopRight:
            x = bounds.maxX() - image.width, y = bounds.origin.y;
            break;
        case UIViewContentModeBottomLeft:
            x = bounds.origin.x, y = bounds.maxY() - image.height;
            break;
        case UIViewContentModeBottomRight:
            x = bounds.maxX() - image.width, y = bounds.maxY() - image.height;
            break;
        default:
            break;
    }
    return Rect(x, y, image.width, image.height);
}

void ImageView::drawRect(const Rect& /*rect*/) {
    ImagePtr image = displayedImage();
    auto context = GraphicsGetCurrentContext();
    if (!image || !context) return;
    Rect target = rectForContentMode(contentMode(), bounds(), image->size());
    if (adjustment_ == Adjustment::Faded) {
        // Faded draws at half alpha and is never darkened.
        image->drawInRect(target, kCGBlendModeNormal, 0.5);
        return;
    }
    image->drawInRect(target);
    if (adjustment_ == Adjustment::Darkened) {
        // Darken only where the picture is: its alpha is the mask (context-level masks run bottom-up, so
        // flip).
        context->saveGState();
        // Mirrors about the target's vertical middle: for a target from y 10 to 50, y maps to 60 -
        // y, so 10 and 50 swap.
        context->translateCTM(0, target.minY() + target.maxY());
        context->scaleCTM(1, -1);
        context->clipToMask(target, *image);
        // A 33% black layer, only where the picture's alpha lets it through.
        context->setFillColor(Color(0, 0, 0, 0.33));
        context->fillRect(target);
        // Restoring removes both the clip and the flip.
        context->restoreGState();
    }
}

// The natural size of whatever is shown now; the proposed size is ignored.
Size ImageView::sizeThatFits(const Size& /*size*/) const {
    ImagePtr image = displayedImage();
    return image ? image->size() : Size{};
}

void ImageView::dumpAttributes(ViewDumpAttributes& attributes) const {
    View::dumpAttributes(attributes);
    // An animated image is dumped by its own name, not the frame it happens to show.
    ImagePtr shown = isAnimating()                       ? displayedImage()
                     : highlighted_ && highlightedImage_ ? highlightedImage_
                                                         : image_;
    // No shown picture leaves the image attribute unset; during view animation the name is the
    // current frame's.
    if (shown) attributes.image = shown->name();
    attributes.highlighted = highlighted_;
}

}  // namespace ui
