#pragma once
// HXMaskImageView: an image view with a second picture laid over it, stretching with it. Main thread.

#include <memory>

#include "Render/Image.h"
#include "UIKit/ImageView.h"

class HXMaskImageView : public ui::ImageView {
public:
    // Background 0xeaeaea; the mask view over the picture.
    explicit HXMaskImageView(const ui::Rect& frame = {});
    std::string className() const override { return "HXMaskImageView"; }

    void setMaskImage(const ui::ImagePtr& image) { maskView_->setImage(image); }
    const std::shared_ptr<ui::ImageView>& maskView() const { return maskView_; }

private:
    std::shared_ptr<ui::ImageView> maskView_;
};
