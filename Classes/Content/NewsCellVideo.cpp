/*
 * Draws the article row with an optional large picture and reports taps on it. cellDisplayInfo
 * extends the text-row record with the picture frame and the extra height.
 * NewsCellVideoContentView shows or hides the picture in startDraw. On a tap it asks its cell,
 * which passes the request, together with itself, to the list screen's delegate. startPlay and
 * stopPlay only set a flag, and while that flag is set taps send no request.
 */
#include "Content/NewsCellVideo.h"

#include "Content/CellDrawing.h"
#include "Foundation/BindWeak.h"
#include "Model/VideoAbstract.h"
#include "Model/VideoInfo.h"
#include "UIKit/TapGestureRecognizer.h"
#include "Widgets/UIImageViewNewsSetting.h"

NewsCellVideoContentView::NewsCellVideoContentView() {
    imageView_ = std::make_shared<CellImageView>(ui::Rect{15, 0, 290, 197});
    imageView_->setContentMode(ui::UIViewContentModeScaleAspectFill);
    imageView_->setClipsToBounds(true);
    // Enabled so the tap recogniser added in startDraw can receive touches.
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);
}

NewsCellVideoContentView::~NewsCellVideoContentView() {
    UIImageViewNewsSetting::cancelCurrentImageLoad(*imageView_);
}

void NewsCellVideoContentView::startDraw() {
    NewsCellNoneContentView::startDraw();
    if (!tapAdded_) {
        // The recogniser names the view as its target, so it is added once the view is held.
        tapAdded_ = true;
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->setNumberOfTapsRequired(1);
        tap->setNumberOfTouchesRequired(1);
        std::weak_ptr<NewsCellVideoContentView> weak =
            std::static_pointer_cast<NewsCellVideoContentView>(shared_from_this());
        tap->addTarget(weak, "clickImageView", ns::bindWeak(weak, &NewsCellVideoContentView::clickImageView));
        imageView_->addGestureRecognizer(tap);
    }
    auto info = std::dynamic_pointer_cast<NewsCellVideoDisplayInfo>(displayInfo());
    const AbstractPtr& item = contentData();
    if (info && item && item->hasVideo()) {
        imageView_->setFrame(info->imageViewFrame);
        imageView_->setHidden(false);
        UIImageViewNewsSetting::setImageWithUrl(imageView_, item->imageUrl(),
                                                ui::Image::imageNamed("feed_placeholder_large"));
        // A reused view may still carry the previous item's playing flag; clearing it lets a tap
        // on the new picture ask to play.
        stopPlay();
        return;
    }
    // Without a picture, the pending load is dropped and the view hidden, so a reused row shows no
    // earlier item's picture.
    UIImageViewNewsSetting::cancelCurrentImageLoad(*imageView_);
    imageView_->setHidden(true);
}

void NewsCellVideoContentView::clickImageView() {
    auto delegate = delegate_.lock();
    auto video = std::dynamic_pointer_cast<VideoAbstract>(contentData());
    if (!delegate || isPlaying_ || !video) return;
    auto info = video->videoInfo();
    // A video without play information still reports the tap, with no address.
    delegate->clickVideoImageView(imageView_, info ? info->playUrl() : std::nullopt);
}

CellDisplayInfoPtr NewsCellVideo::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    auto info = std::make_shared<NewsCellVideoDisplayInfo>();
    info->setCellClass("NewsCellVideo");
    layoutTextRow(*info, abstract, CellContentView::style());
    if (abstract->hasVideo()) {
        // 222 = a 10-point gap + the 197-point picture + 15 below. An 86-point text row becomes
        // 308, and at scale 2 the hairline moves to y 307.5.
        const long height = static_cast<long>(info->cellHeight() + 222);
        info->setCellHeight(height);
        info->imageViewFrame = {15, info->sourceFrame.maxY() + 10, 290, 197};
        info->lineFrame.origin.y = static_cast<double>(height) - info->lineFrame.size.height;
    }
    return info;
}

void NewsCellVideo::initContentView() {
    auto view = std::make_shared<NewsCellVideoContentView>();
    // The cell becomes its view's delegate, and the view holds it weakly.
    view->setDelegate(std::dynamic_pointer_cast<NewsCellVideo>(weak_from_this().lock()));
    setCellContentView(view);
}

void NewsCellVideo::startPlay() {
    if (auto view = videoContentView()) view->startPlay();
}

void NewsCellVideo::stopPlay() {
    if (auto view = videoContentView()) view->stopPlay();
}

void NewsCellVideo::clickVideoImageView(const std::shared_ptr<ui::ImageView>& imageView,
                                        const std::optional<std::string>& videoUrl) {
    // Only a delegate that is a NewsCellVideoDelegate hears of the tap.
    if (auto screen = std::dynamic_pointer_cast<NewsCellVideoDelegate>(delegate()))
        screen->clickVideoImageView(imageView, videoUrl, *this);
}
