/*
 * Builds and dismisses the coach-mark overlays. Each subclass's layoutSubviewsInView lays out its
 * bubble with the static builders p_GetBgImageView, p_ShowImageView and p_ShowLable, then calls
 * the base version, which schedules p_RemoveBgGuideView after kShowSeconds. A touch that begins
 * cancels that request, and a touch that ends runs the removal at once; the removal cancels any
 * pending request, writes the tag's flag and detaches the overlay. Frames come from the overlay's
 * bounds and each picture's own size, so a missing picture has zero size and the text moves into
 * its place.
 */
#include "HXBgGuideView.h"

#include "Foundation/RunLoop.h"
#include "Foundation/UserDefaults.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "Utility/UIColorHelper.h"

namespace {

// Used both to schedule and to cancel, with the same empty argument, so the cancel calls name the
// request made here.
constexpr const char* kRemoveSelector = "p_RemoveBgGuideView";

// A picture at its own size; a missing resource gives an empty one.
ui::Size sizeOf(const ui::ImagePtr& image) {
    return image ? image->size() : ui::Size{};
}

ui::ImagePtr named(const char* name) {
    return ui::Image::imageNamed(name);
}

// Centred vertically in a bubble of that height.
double middle(double bubbleHeight, const ui::Size& picture) {
    return (bubbleHeight - picture.height) * 0.5;
}

}  // namespace

void HXBgGuideView::layoutSubviewsInView() {
    // The pending perform holds the overlay until it fires, as the timer would.
    auto self = std::static_pointer_cast<HXBgGuideView>(shared_from_this());
    // kShowSeconds is 5, so an untouched overlay leaves 5 s after its layout.
    ns::performAfter(self, kRemoveSelector, ns::Value(), kShowSeconds,
                     [self] { self->p_RemoveBgGuideView(); });
}

void HXBgGuideView::touchesBegan(const ui::TouchSet&, ui::Event*) {
    // Only stops the timer; the overlay stays until a touch ends.
    ns::cancelPreviousPerformRequests(this, kRemoveSelector, ns::Value());
}

void HXBgGuideView::touchesEnded(const ui::TouchSet&, ui::Event*) {
    p_RemoveBgGuideView();
}

std::optional<std::string> HXBgGuideView::p_ShowSaveUserDefaultsKeyValue() const {
    // These keys and tags are the ones HXGuidePageManager uses. An overlay with any other tag goes
    // away without writing a flag, so its hint is not recorded as seen.
    switch (tag()) {
        case 1000:
            return "slidePage";
        case 1001:
            return "clickChannel";
        case 1002:
            return "clickPlayVideo";
        case 1003:
            return "fontSize";
        case 1004:
            return "lastPage";
        case 1005:
            return "watchComment";
        default:
            return std::nullopt;
    }
}

void HXBgGuideView::p_RemoveBgGuideView() {
    // A dismissal by touch leaves no timer behind to dismiss again.
    ns::cancelPreviousPerformRequests(this, kRemoveSelector, ns::Value());
    if (auto key = p_ShowSaveUserDefaultsKeyValue()) {
        auto& defaults = ns::UserDefaults::standardUserDefaults();
        // Removed and then set, which leaves the string "1" under the key.
        defaults.removeObjectForKey(*key);
        defaults.setObject(ns::Value("1"), *key);
        // At once, so the hint stays dismissed even if the app stops right after.
        defaults.synchronize();
    }
    // Keeps the overlay alive through removeFromSuperview, which may drop the last other reference
    // while this method still runs.
    auto keep = shared_from_this();
    // Walks a local list, so detaching children does not disturb the iteration; the children go
    // first, then the overlay itself.
    for (auto subviews = this->subviews(); const auto& view : subviews) view->removeFromSuperview();
    removeFromSuperview();
}

ui::ImagePtr HXBgGuideView::p_GetBgImage() {
    auto image = named("bgImage.png");
    // Stretchable with 5-point caps on every side, so the corners keep their shape at any bubble
    // size; with no picture there is no image.
    return image ? image->resizableImage({5, 5, 5, 5}) : nullptr;
}

std::shared_ptr<ui::ImageView> HXBgGuideView::p_GetBgImageView(const ui::Rect& frame) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(p_GetBgImage());
    view->setAlpha(1.0);
    return view;
}

std::shared_ptr<ui::ImageView> HXBgGuideView::p_ShowImageView(const ui::Rect& frame, ui::ImagePtr image) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(std::move(image));
    return view;
}

std::shared_ptr<ui::Label> HXBgGuideView::p_ShowLable(const ui::Rect& frame, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setFont(ui::Font::systemFontOfSize(16));
    label->setTextColor(UIColorHelper::colorWithHex(0xffffff));
    label->setText(text);
    return label;
}

void HXRightOrLeftSlidePage::layoutSubviewsInView() {
    const double W = bounds().size.width, H = bounds().size.height;
    // The bubble is 110 points narrower than the overlay and then centred: on a 320×568 screen it
    // is 210×50 at the middle.
    auto bubble = p_GetBgImageView({55, 50, W - 110, 50});
    bubble->setCenter({W * 0.5, H * 0.5});
    addSubview(bubble);
    const double bw = bubble->bounds().size.width, bh = bubble->bounds().size.height;
    auto right = named("rightArrow.png");
    auto left = named("leftArrow.png");
    const ui::Size rs = sizeOf(right), ls = sizeOf(left);
    // rightArrow.png goes at the left edge and leftArrow.png at the right, each 10 points in and
    // centred vertically.
    bubble->addSubview(p_ShowImageView({10, middle(bh, rs), rs.width, rs.height}, right));
    bubble->addSubview(p_ShowImageView({bw - 10 - ls.width, middle(bh, ls), ls.width, ls.height}, left));
    // The text spans between the arrows, with both insets sized by the left arrow: for a 20-point
    // arrow in a 210-point bubble it starts at x 32 and is 146 wide.
    auto text = p_ShowLable({12 + ls.width, 10, bw - 2 * (12 + ls.width), bh - 20}, "左右横滑切换频道");
    text->setTextAlignment(ui::NSTextAlignmentCenter);
    bubble->addSubview(text);
    HXBgGuideView::layoutSubviewsInView();
}

void HXMoreChannel::layoutSubviewsInView() {
    const double W = bounds().size.width;
    // Fixed at x 125.5, y 63 and not centred; the width W − 126 leaves half a point at the right,
    // so for W = 320 the bubble is 194 wide.
    auto bubble = p_GetBgImageView({125.5, 63, W - 126, 50});
    addSubview(bubble);
    const double bw = bubble->bounds().size.width, bh = bubble->bounds().size.height;
    // With bw 194 the text is 129 wide and runs from x 15 to 144.
    auto text = p_ShowLable({15, 10, bw - 65, bh - 20}, "点击发现更多频道");
    text->setTextAlignment(ui::NSTextAlignmentLeft);
    bubble->addSubview(text);
    // The arrow follows the text's frame, in the 40 points the frame leaves at the bubble's right.
    const double textWidth = text->frame().size.width;
    auto up = named("upArrow.png");
    const ui::Size us = sizeOf(up);
    // For that text the arrow starts at x 154, 10 points after the text ends.
    bubble->addSubview(p_ShowImageView({25 + textWidth, middle(bh, us), us.width, us.height}, up));
    HXBgGuideView::layoutSubviewsInView();
}

void HXPlayVideo::layoutSubviewsInView() {
    const double W = bounds().size.width, H = bounds().size.height;
    auto bubble = p_GetBgImageView({0, 0, 158, 70});
    // A 158×70 bubble, centred 120 points above the overlay's middle.
    bubble->setCenter({W * 0.5, H * 0.5 - 120});
    addSubview(bubble);
    const double bw = bubble->bounds().size.width, bh = bubble->bounds().size.height;
    auto up = named("upArrow.png");
    const ui::Size us = sizeOf(up);
    // The arrow is centred horizontally, 10 points from the top.
    bubble->addSubview(p_ShowImageView({(bw - us.width) * 0.5, 10, us.width, us.height}, up));
    // The text starts 5 points below the arrow and is 70 − 56 = 14 points tall, whatever the
    // arrow's height.
    auto text = p_ShowLable({15, 15 + us.height, bw - 30, bh - 13 - 15 - 28}, "点击查看视频直播");
    text->setTextAlignment(ui::NSTextAlignmentLeft);
    bubble->addSubview(text);
    HXBgGuideView::layoutSubviewsInView();
}

namespace {

// The three bubbles with one picture at the left and the text beside it.
void iconBubble(HXBgGuideView& overlay, double bubbleWidth, const char* picture, const std::string& text,
                double textRightMargin, ui::TextAlignment alignment) {
    const double W = overlay.bounds().size.width, H = overlay.bounds().size.height;
    // setCenter replaces the 55, 50 origin, so only the width and the 50-point height count, with
    // the bubble centred on the overlay.
    auto bubble = HXBgGuideView::p_GetBgImageView({55, 50, bubbleWidth, 50});
    bubble->setCenter({W * 0.5, H * 0.5});
    overlay.addSubview(bubble);
    const double bw = bubble->bounds().size.width, bh = bubble->bounds().size.height;
    auto image = named(picture);
    const ui::Size size = sizeOf(image);
    bubble->addSubview(
        HXBgGuideView::p_ShowImageView({10, middle(bh, size), size.width, size.height}, image));
    // A 10-point margin, the picture, then a 10-point gap: a 24-point picture in a 160-point
    // bubble puts the label at x 44, 101 wide with the 15-point right margin.
    const double x = 20 + size.width;
    auto label = HXBgGuideView::p_ShowLable({x, 10, bw - x - textRightMargin, bh - 20}, text);
    label->setTextAlignment(alignment);
    bubble->addSubview(label);
}

}  // namespace

void HXUpDataFontsize::layoutSubviewsInView() {
    iconBubble(*this, 160, "fontsize.png", "捏合调节字号", 15, ui::NSTextAlignmentCenter);
    HXBgGuideView::layoutSubviewsInView();
}

void HXLastPageView::layoutSubviewsInView() {
    iconBubble(*this, 145, "backArrow.png", "返回上一页", 15, ui::NSTextAlignmentLeft);
    HXBgGuideView::layoutSubviewsInView();
}

void HXWatchComment::layoutSubviewsInView() {
    iconBubble(*this, 112, "watchComment.png", "看评论", 15, ui::NSTextAlignmentLeft);
    HXBgGuideView::layoutSubviewsInView();
}
