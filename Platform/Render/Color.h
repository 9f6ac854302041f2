#pragma once
// A colour as the phone gives it: red, green, blue and alpha from 0 to 1, or a tiled pattern image. Nil is an
// empty std::optional<Color>.

#include <memory>
#include <string>

namespace ui {

class Image;
using ImagePtr = std::shared_ptr<Image>;

class Color {
public:
    Color() = default;  // clear
    Color(double red, double green, double blue, double alpha = 1.0)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

    static Color colorWithRed(double red, double green, double blue, double alpha) {
        return Color(red, green, blue, alpha);
    }
    static Color colorWithWhite(double white, double alpha) { return Color(white, white, white, alpha); }
    // Fills with the image repeated from the user-space origin, at the image's own size in points.
    static Color colorWithPatternImage(ImagePtr image);

    static Color clearColor() { return Color(0, 0, 0, 0); }
    static Color blackColor() { return colorWithWhite(0, 1); }
    static Color darkGrayColor() { return colorWithWhite(1.0 / 3, 1); }
    static Color grayColor() { return colorWithWhite(0.5, 1); }
    static Color lightGrayColor() { return colorWithWhite(2.0 / 3, 1); }
    static Color whiteColor() { return colorWithWhite(1, 1); }
    static Color redColor() { return Color(1, 0, 0); }
    static Color greenColor() { return Color(0, 1, 0); }
    static Color blueColor() { return Color(0, 0, 1); }
    static Color cyanColor() { return Color(0, 1, 1); }
    static Color yellowColor() { return Color(1, 1, 0); }
    static Color magentaColor() { return Color(1, 0, 1); }
    static Color orangeColor() { return Color(1, 0.5, 0); }
    static Color purpleColor() { return Color(0.5, 0, 0.5); }
    static Color brownColor() { return Color(0.6, 0.4, 0.2); }

    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    double alpha() const { return alpha_; }
    const ImagePtr& patternImage() const { return pattern_; }

    // The same colour (or pattern) with another alpha.
    Color colorWithAlphaComponent(double alpha) const;

    // Sets the current graphics context's fill and stroke colour (set), or one of them.
    void set() const;
    void setFill() const;
    void setStroke() const;

    // "UIDeviceRGBColorSpace r g b a" (numbers as %@ writes them), or "UIPatternColor <name>".
    std::string description() const;

    friend bool operator==(const Color& a, const Color& b) {
        return a.red_ == b.red_ && a.green_ == b.green_ && a.blue_ == b.blue_ && a.alpha_ == b.alpha_ &&
               a.pattern_ == b.pattern_;
    }

private:
    double red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
    ImagePtr pattern_;
};

}  // namespace ui
