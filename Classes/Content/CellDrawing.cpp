#include "Content/CellDrawing.h"

#include <cmath>
#include <list>

#include "Foundation/ProcessWide.h"
#include "Render/GraphicsContext.h"
#include "UIKit/Screen.h"

namespace {

// Small drawings of pictures, shared by the picture views that show a picture in the same bounds, at the
// same scale, content mode and adjustment. A small view showing a large picture (a song's cover, a list's
// thumbnails) shrinks it with a filter that costs far more per pixel than the drawing it keeps, and lists
// show the same pictures again in other rows; a small drawing costs little to keep. Large drawings are not
// shared: keeping them past their rows would take more new memory than the scaling it saves. A drawing goes
// with its picture, and the least recently used go first once the drawings pass the budget. Main thread.
class ScaledPictures {
public:
    struct Way {
        ui::Rect bounds;
        double scale = 0;
        long contentMode = 0;
        ui::ImageView::Adjustment adjustment = ui::ImageView::Adjustment::None;
        friend bool operator==(const Way&, const Way&) = default;
    };

    static ScaledPictures& shared() {
        static ns::ProcessWide<ScaledPictures> pictures("ScaledPictures::shared",
                                                        [] { return ScaledPictures(); });
        return pictures.get();
    }

    static bool shares(const Way& way) {
        const double pixels = way.bounds.size.width * way.scale * way.bounds.size.height * way.scale;
        return pixels * 4 <= double(kLargestShared);
    }

    template <class Make>
    ui::ImagePtr drawing(const ui::ImagePtr& image, const Way& way, Make& make) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->image.lock() != image || !(it->way == way)) continue;
            entries_.splice(entries_.begin(), entries_, it);
            return it->drawing;
        }
        ui::ImagePtr made = make();
        if (!made) return made;
        const std::size_t size = bytes(*made);
        dropGone();
        while (!entries_.empty() && used_ + size > kBudget) {
            used_ -= entries_.back().bytes;
            entries_.pop_back();
        }
        entries_.push_front({image, way, made, size});
        used_ += size;
        return made;
    }

private:
    static constexpr std::size_t kLargestShared = std::size_t(256) << 10;
    static constexpr std::size_t kBudget = std::size_t(4) << 20;

    struct Entry {
        std::weak_ptr<ui::Image> image;
        Way way;
        ui::ImagePtr drawing;
        std::size_t bytes = 0;
    };

    static std::size_t bytes(const ui::Image& picture) {
        return std::size_t(picture.bitmap().stride()) * std::size_t(picture.bitmap().height());
    }
    void dropGone() {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (!it->image.expired()) {
                ++it;
                continue;
            }
            used_ -= it->bytes;
            it = entries_.erase(it);
        }
    }

    std::list<Entry> entries_;
    std::size_t used_ = 0;
};

}  // namespace

double CellDrawingCache::screenScale() {
    const double scale = ui::Screen::mainScreen().scale();
    return scale > 0 ? scale : 1;
}

bool CellDrawingCache::valid(const ui::Rect& bounds) const {
    return picture_ && size_ == bounds.size && scale_ == screenScale();
}

bool CellDrawingCache::begin(const ui::Rect& bounds) {
    if (!(bounds.size.width > 0) || !(bounds.size.height > 0)) return false;
    ui::GraphicsBeginImageContextWithOptions(bounds.size, false, screenScale());
    auto context = ui::GraphicsGetCurrentContext();
    if (!context) return false;
    context->translateCTM(-bounds.origin.x, -bounds.origin.y);
    return true;
}

ui::ImagePtr CellDrawingCache::end() {
    // The context's pixels become the picture: no copy of them.
    return ui::GraphicsGetImageAndEndImageContext();
}

void CellDrawingCache::keep(const ui::Rect& bounds, ui::ImagePtr picture) {
    picture_ = std::move(picture);
    size_ = bounds.size;
    scale_ = screenScale();
}

void CellDrawingCache::lay(const ui::Rect& bounds) const {
    if (picture_) picture_->drawInRect(ui::Rect(bounds.origin, picture_->size()));
}

// --- CellLabel

CellLabel::Look CellLabel::currentLook() const {
    Look look;
    look.font = font();
    look.color = currentTextColor();
    look.lines = numberOfLines();
    look.lineBreakMode = lineBreakMode();
    look.alignment = textAlignment();
    look.shadowColor = shadowColor();
    look.shadowOffset = shadowOffset();
    return look;
}

void CellLabel::drawRect(const ui::Rect& rect) {
    // A plain label draws its text as it stands; a reference, so no frame copies it.
    const std::string& shown = text();
    if (shown.empty()) return;
    Look look = currentLook();
    if (!(look == look_) || shown != text_) {
        look_ = std::move(look);
        text_ = shown;
        drawing_.invalidate();
    }
    drawing_.draw(bounds(), [&] { ui::Label::drawRect(rect); });
}

// --- CellImageView

void CellImageView::drawRect(const ui::Rect& rect) {
    const ui::ImagePtr image = displayedImage();
    if (!image) return;
    if (image_.lock() != image || contentMode() != contentMode_ || adjustment() != adjustment_) {
        image_ = image;
        contentMode_ = contentMode();
        adjustment_ = adjustment();
        drawing_.invalidate();
    }
    const ui::Rect frame = bounds();
    drawing_.drawMade(frame, [&] {
        auto draw = [&] { ui::ImageView::drawRect(rect); };
        auto make = [&] { return CellDrawingCache::makePicture(frame, draw); };
        const ScaledPictures::Way way{frame, CellDrawingCache::screenScale(), contentMode_, adjustment_};
        if (!ScaledPictures::shares(way)) return make();
        return ScaledPictures::shared().drawing(image, way, make);
    });
}
