#pragma once
// HXActivityImageView: an image view with a grey spinner in its middle that runs while its picture loads
// (through the app's image loading, so under the download rule) and stops once the load succeeded or
// failed. A touch ending on it tells the delegate. Its pending load goes with it. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/ImageView.h"

class HXActivityImageView;

// All optional.
class HXActivityImageViewDelegate {
public:
    virtual ~HXActivityImageViewDelegate() = default;
    virtual void imageViewDidFinishLoad(HXActivityImageView& /*imageView*/) {}
    virtual void imageViewDidFailLoad(HXActivityImageView& /*imageView*/) {}
    virtual void didSelectImageView(HXActivityImageView& /*imageView*/) {}
};

class HXActivityImageView : public ui::ImageView {
public:
    // Interaction on, aspect fill, clipping; the spinner already running.
    explicit HXActivityImageView(const ui::Rect& frame = {});
    ~HXActivityImageView() override;
    std::string className() const override { return "HXActivityImageView"; }

    // The load with the spinner under the download rule.
    void setImageWithUrl(const std::optional<std::string>& url, const ui::ImagePtr& placeholderImage);
    // The image facility's own load, without the rule, the placeholder or the spinner.
    void setImageWithUrl(const std::optional<std::string>& url);

    // The image view's own animation calls drive the spinner here.
    void startAnimating();
    void stopAnimating();
    void setActivityCenter(const ui::Point& center);

    std::shared_ptr<HXActivityImageViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXActivityImageViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }

    void layoutSubviews() override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event* event) override;

private:
    std::shared_ptr<HXActivityImageView> self();

    std::shared_ptr<ui::ActivityIndicatorView> indicatorView_;
    std::weak_ptr<HXActivityImageViewDelegate> delegate_;
};
