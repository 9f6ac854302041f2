#pragma once
// ui::ImageView: shows an image (or its highlighted image) by the content mode; animation frames
// (animationImages, or an animated image's own frames) advance on the run loop's clock and are picked when
// drawn. Interaction is off by default. Main thread.

#include <vector>

#include "Render/Image.h"
#include "UIKit/View.h"

namespace ui {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Sized to the image.
    explicit ImageView(ImagePtr image, ImagePtr highlightedImage = nullptr);
    std::string className() const override { return "UIImageView"; }

    const ImagePtr& image() const { return image_; }
    virtual void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    virtual void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images);
    const std::vector<ImagePtr>& highlightedAnimationImages() const { return highlightedAnimationImages_; }
    void setHighlightedAnimationImages(std::vector<ImagePtr> images);
    // 0: one thirtieth of a second per frame.
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    // 0: for ever.
    long animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(long count) { animationRepeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    // Until stopped, or until the repeat count has run out.
    bool isAnimating() const;

    // The picture shown now: an animation frame, the highlighted image, or the image.
    ImagePtr displayedImage() const;

    // How the button that owns an image view adjusts its look (darker while pressed, fainter while disabled).
    enum class Adjustment { None, Darkened, Faded };
    void setAdjustment(Adjustment adjustment);
    Adjustment adjustment() const { return adjustment_; }

    void drawRect(const Rect& rect) override;
    Size sizeThatFits(const Size& size) const override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

    // Where an image of `imageSize` goes in `bounds` for a content mode.
    static Rect rectForContentMode(ViewContentMode mode, const Rect& bounds, Size imageSize);

private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<ImagePtr> animationImages_;
    std::vector<ImagePtr> highlightedAnimationImages_;
    double animationDuration_ = 0;
    long animationRepeatCount_ = 0;
    bool animating_ = false;
    double animationStart_ = 0;
    double imageSetAt_ = 0;  // an animated image plays from when it was set
    Adjustment adjustment_ = Adjustment::None;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

}  // namespace ui
