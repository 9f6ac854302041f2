#pragma once
// The row subviews whose drawing is kept: a row scrolled a few points shows the same texts and pictures, so a
// label or picture of a row draws itself once into a picture at the screen's scale and then lays that
// picture down pixel for pixel, until what it shows (text, font, colour, picture, content mode, size)
// changes. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Render/Color.h"
#include "Render/Font.h"
#include "Render/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"

// A picture of a view's own drawing in its bounds, made again only when the bounds' size or the screen's
// scale changed or the owner let it go.
class CellDrawingCache {
public:
    template <class Draw>
    void draw(const ui::Rect& bounds, Draw&& drawing) {
        drawMade(bounds, [&] { return makePicture(bounds, drawing); });
    }
    // The same, with the picture made by `make` (which may hand out a picture others lay down too).
    template <class Make>
    void drawMade(const ui::Rect& bounds, Make&& make) {
        if (!valid(bounds)) keep(bounds, make());
        lay(bounds);
    }
    void invalidate() { picture_.reset(); }
    const ui::ImagePtr& picture() const { return picture_; }

    // A picture of the drawing in the bounds at the screen's scale; none for empty bounds.
    template <class Draw>
    static ui::ImagePtr makePicture(const ui::Rect& bounds, Draw& drawing) {
        if (!begin(bounds)) return nullptr;
        drawing();
        return end();
    }
    static double screenScale();

private:
    bool valid(const ui::Rect& bounds) const;
    static bool begin(const ui::Rect& bounds);
    static ui::ImagePtr end();
    void keep(const ui::Rect& bounds, ui::ImagePtr picture);
    void lay(const ui::Rect& bounds) const;

    ui::ImagePtr picture_;
    ui::Size size_;
    double scale_ = 0;
};

// A row's label: its text drawn once per look.
class CellLabel : public ui::Label {
public:
    using ui::Label::Label;
    void drawRect(const ui::Rect& rect) override;
    // The picture the label lays down while nothing it shows changes.
    const ui::ImagePtr& keptPicture() const { return drawing_.picture(); }

private:
    // What the label shows besides its text.
    struct Look {
        ui::FontPtr font;
        ui::Color color;
        long lines = 0;
        long lineBreakMode = 0;
        long alignment = 0;
        std::optional<ui::Color> shadowColor;
        ui::Size shadowOffset;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look currentLook() const;

    Look look_;
    std::string text_;
    CellDrawingCache drawing_;
};

// A row's picture view: its picture scaled to its bounds once per picture. Small views that show the same
// picture the same way (a cover, a logo, a placeholder in several rows) share one drawing of it while the
// picture lives.
class CellImageView : public ui::ImageView {
public:
    using ui::ImageView::ImageView;
    void drawRect(const ui::Rect& rect) override;
    const ui::ImagePtr& keptPicture() const { return drawing_.picture(); }

private:
    std::weak_ptr<ui::Image> image_;
    long contentMode_ = -1;
    Adjustment adjustment_ = Adjustment::None;
    CellDrawingCache drawing_;
};
