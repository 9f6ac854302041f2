#pragma once
// Immutable pictures: size in points, scale (pixels per point), a name for view dumps. Created from bundle
// files, outside data (PNG, JPEG, GIF with its frames), image contexts or solid colours. Any thread; the
// named-image cache is shared.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Value.h"
#include "Render/Bitmap.h"
#include "Render/Color.h"
#include "Render/Geometry.h"

namespace ui {

enum BlendMode : int {
    kCGBlendModeNormal = 0,
    kCGBlendModeMultiply,
    kCGBlendModeScreen,
    kCGBlendModeOverlay,
    kCGBlendModeDarken,
    kCGBlendModeLighten,
    kCGBlendModeColorDodge,
    kCGBlendModeColorBurn,
    kCGBlendModeSoftLight,
    kCGBlendModeHardLight,
    kCGBlendModeDifference,
    kCGBlendModeExclusion,
    kCGBlendModeHue,
    kCGBlendModeSaturation,
    kCGBlendModeColor,
    kCGBlendModeLuminosity,
    kCGBlendModeClear,
    kCGBlendModeCopy,
    kCGBlendModeSourceIn,
    kCGBlendModeSourceOut,
    kCGBlendModeSourceAtop,
    kCGBlendModeDestinationOver,
    kCGBlendModeDestinationIn,
    kCGBlendModeDestinationOut,
    kCGBlendModeDestinationAtop,
    kCGBlendModeXOR,
    kCGBlendModePlusDarker,
    kCGBlendModePlusLighter,
};

class Image {
public:
    // A bundle image, cached: the same object for the same name while the screen scale stays. On a scale-2
    // screen "name@2x.png", then "name.png", then the name as given; a name with an extension takes "@2x"
    // before it
    // ("a.png" -> "a@2x.png", then "a.png"). None when no file decodes.
    static ImagePtr imageNamed(std::string_view name);
    // The bundle file imageNamed would load for the name, or none.
    static std::optional<std::string> pathForImageNamed(std::string_view name);
    // A variant's name: the suffix goes between the base name and the extension ("a.png", "@2x" ->
    // "a@2x.png"; "a", "-568h" -> "a-568h").
    static std::string variantName(std::string_view name, std::string_view suffix);

    // Exactly that file, uncached; scale 2 when the base name ends in "@2x". None when it is missing or no
    // image.
    static ImagePtr imageWithContentsOfFile(std::string_view path);
    // PNG, JPEG, GIF (every frame of an animated one, with its durations), BMP or TIFF. None for anything
    // else.
    static ImagePtr imageWithData(const ns::Data& data, double scale = 1.0);
    // The same, refusing (none) a picture more pixels across or down than the limit before decoding it.
    static ImagePtr imageWithData(const ns::Data& data, double scale, Size maximumPixelSize);
    // An animated image: the frames shown in turn over the duration (seconds). None without frames.
    static ImagePtr animatedImage(std::vector<ImagePtr> images, double duration);
    // Each frame with its own duration (seconds); the total is their sum.
    static ImagePtr animatedImage(std::vector<ImagePtr> images, std::vector<double> frameDurations);
    // Pixels from an image context or the renderer.
    static ImagePtr imageWithBitmap(Bitmap bitmap, double scale = 1.0, std::string name = {});
    // A picture of one colour; scale 0 means the screen's.
    static ImagePtr solidColorImage(const Color& color, Size size, double scale = 1.0);

    Size size() const;  // points
    double scale() const { return scale_; }
    const std::string& name() const { return name_; }
    const Bitmap& bitmap() const { return bitmap_; }  // the first frame of an animated image

    const std::vector<ImagePtr>& images() const { return frames_; }  // empty unless animated
    double duration() const { return duration_; }                    // seconds, all frames
    const std::vector<double>& frameDurations() const { return frameDurations_; }

    // The phone's stretchable image: corners fixed, the one-point column and row after the caps stretched. A
    // cap of 0 stretches the whole image along that axis.
    ImagePtr stretchableImage(long leftCapWidth, long topCapHeight) const;
    // Corners fixed, edges and centre stretched.
    ImagePtr resizableImage(EdgeInsets capInsets) const;
    long leftCapWidth() const { return leftCapWidth_; }
    long topCapHeight() const { return topCapHeight_; }
    long rightCapWidth() const;                                 // width - left - 1 (0 unless stretchable)
    long bottomCapHeight() const;                               // height - top - 1 (0 unless stretchable)
    const EdgeInsets& capInsets() const { return capInsets_; }  // the fixed borders as drawn
    bool isResizable() const { return resizable_; }

    std::optional<ns::Data> PNGRepresentation() const;
    std::optional<ns::Data> JPEGRepresentation(double quality) const;  // quality 0 to 1

    // Into the current graphics context, upright, honouring the caps. Nothing without a context.
    void drawInRect(const Rect& rect) const;
    void drawInRect(const Rect& rect, BlendMode blendMode, double alpha) const;
    void drawAtPoint(const Point& point) const;
    void drawAsPatternInRect(const Rect& rect) const;

    Image() = default;  // for the factories; an empty image has no pixels

private:
    Bitmap bitmap_;
    double scale_ = 1.0;
    std::string name_;
    std::vector<ImagePtr> frames_;
    std::vector<double> frameDurations_;
    double duration_ = 0;
    long leftCapWidth_ = 0;
    long topCapHeight_ = 0;
    bool stretchable_ = false;
    bool resizable_ = false;
    EdgeInsets capInsets_;
};

}  // namespace ui
