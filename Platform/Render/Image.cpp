/*
 * Loads, builds and draws pictures. Bundle lookups try the names from candidateNames in turn,
 * decodeFile reads a file's bytes for the codec, and imageFromFrames turns the decoded frames into
 * a still or an animated Image. imageNamed keeps its results in a map shared across threads behind
 * a mutex. imageWithData and imageWithBitmap turn unusable scales into 1, and the animated
 * factories turn unusable durations into 0. The cap methods return changed copies, and every draw
 * goes through render::paint on the current context, so nothing is drawn without one.
 */
#include "Render/Image.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "Foundation/Path.h"
#include "Render/CairoAccess.h"
#include "Render/ImageCodec.h"
#include "Render/RenderSettings.h"

namespace ui {

namespace {

// "@2x" before the extension (or at the end) gives scale 2; "@3x" 3.
double scaleOfFileName(std::string_view path) {
    std::string base = ns::stringByDeletingPathExtension(ns::lastPathComponent(path));
    if (base.size() >= 3 && base[base.size() - 1] == 'x' && base[base.size() - 3] == '@') {
        char digit = base[base.size() - 2];
        if (digit >= '2' && digit <= '9') return digit - '0';
    }
    return 1;
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<ns::Data> readFile(const std::string& path) {
    // Directories and missing paths give none without any fopen.
    if (!isRegularFile(path)) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    ns::Data data;
    std::uint8_t buffer[64 * 1024];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.insert(data.end(), buffer, buffer + n);
    bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) return std::nullopt;
    return data;
}

std::string screenScaleSuffix() {
    // The scale is rounded, so 2.0 gives "@2x", and a scale of 1 or less gives an empty suffix,
    // which skips the variant.
    long scale = std::lround(render::screenScale());
    if (scale <= 1) return {};
    std::string suffix = "@";
    suffix += std::to_string(scale);
    suffix += 'x';
    return suffix;
}

// The file names imageNamed tries, in order.
std::vector<std::string> candidateNames(std::string_view name) {
    std::vector<std::string> names;
    std::string suffix = screenScaleSuffix();
    bool hasExtension = !ns::pathExtension(name).empty();
    if (hasExtension) {
        if (!suffix.empty()) names.push_back(Image::variantName(name, suffix));
        names.emplace_back(name);
    } else {
        std::string png = std::string(name) + ".png";
        if (!suffix.empty()) names.push_back(Image::variantName(png, suffix));
        names.push_back(png);
        names.emplace_back(name);
    }
    return names;
}

// Keyed by the resource folder too: a picture of one bundle is never served for the same name in another.
struct NamedImageKey {
    // The scale is the screen scale times 100, rounded, so a change of screen scale misses the old
    // entry; the defaulted operator<=> orders keys for the map.
    std::string folder;
    std::string name;
    long scale = 0;
    auto operator<=>(const NamedImageKey&) const = default;
};
// This is held only for the lookup and the insert, never while a file decodes.
std::mutex namedCacheMutex;
std::map<NamedImageKey, ImagePtr> namedCache;

ImagePtr imageFromFrames(std::vector<render::detail::DecodedFrame> frames, double scale, std::string name) {
    // A single frame becomes a plain image that keeps the name, and several become an animated
    // image with one duration per frame.
    if (frames.empty()) return nullptr;
    if (frames.size() == 1)
        return Image::imageWithBitmap(std::move(frames[0].bitmap), scale, std::move(name));
    std::vector<ImagePtr> images;
    std::vector<double> durations;
    for (auto& frame : frames) {
        // The name is copied rather than moved because every frame carries it.
        images.push_back(Image::imageWithBitmap(std::move(frame.bitmap), scale, name));
        durations.push_back(frame.duration);
    }
    return Image::animatedImage(std::move(images), std::move(durations));
}

ImagePtr decodeFile(const std::string& path, double scale) {
    std::optional<ns::Data> data = readFile(path);
    // A missing, unreadable or empty file gives none before the decoder runs.
    if (!data || data->empty()) return nullptr;
    return imageFromFrames(render::detail::decodeImage(data->data(), data->size()), scale,
                           ns::lastPathComponent(path));
}

}  // namespace

std::string Image::variantName(std::string_view name, std::string_view suffix) {
    std::string extension = ns::pathExtension(name);
    if (extension.empty()) return std::string(name) + std::string(suffix);
    return ns::stringByDeletingPathExtension(name) + std::string(suffix) + "." + extension;
}

std::optional<std::string> Image::pathForImageNamed(std::string_view name) {
    // This walks the same candidates as imageNamed but only checks that each file exists, so it
    // can return a file that would fail to decode, where imageNamed would move on to the next
    // name.
    if (name.empty()) return std::nullopt;
    std::string folder = render::resourcePath();
    for (const std::string& candidate : candidateNames(name)) {
        std::string path = ns::stringByAppendingPathComponent(folder, candidate);
        if (isRegularFile(path)) return path;
    }
    return std::nullopt;
}

ImagePtr Image::imageNamed(std::string_view name) {
    if (name.empty()) return nullptr;
    NamedImageKey key{render::resourcePath(), std::string(name), std::lround(render::screenScale() * 100)};
    {
        std::lock_guard lock(namedCacheMutex);
        if (auto found = namedCache.find(key); found != namedCache.end()) return found->second;
    }
    ImagePtr image;
    for (const std::string& candidate : candidateNames(name)) {
        std::string path = ns::stringByAppendingPathComponent(key.folder, candidate);
        image = decodeFile(path, scaleOfFileName(candidate));
        if (image) break;
    }
    if (!image) return nullptr;
    // The requested name replaces the file name that decodeFile set.
    image->name_ = std::string(name);
    std::lock_guard lock(namedCacheMutex);
    // Another thread may have loaded it meanwhile; the first one stays, so every caller gets the same object.
    return namedCache.emplace(std::move(key), image).first->second;
}

ImagePtr Image::imageWithContentsOfFile(std::string_view path) {
    if (path.empty()) return nullptr;
    return decodeFile(std::string(path), scaleOfFileName(path));
}

ImagePtr Image::imageWithData(const ns::Data& data, double scale) {
    if (data.empty()) return nullptr;
    // A zero, negative, NaN or infinite scale becomes 1.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    return imageFromFrames(render::detail::decodeImage(data.data(), data.size()), scale, {});
}

ImagePtr Image::imageWithData(const ns::Data& data, double scale, Size maximumPixelSize) {
    if (data.empty()) return nullptr;
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    // A side that is not positive or not below 1e9 is passed as 0; any other side is truncated, so
    // 640.7 becomes 640.
    auto limit = [](double side) { return side > 0 && side < 1e9 ? static_cast<int>(side) : 0; };
    return imageFromFrames(
        render::detail::decodeImage(data.data(), data.size(), limit(maximumPixelSize.width),
                                    limit(maximumPixelSize.height)),
        scale, {});
}

ImagePtr Image::animatedImage(std::vector<ImagePtr> images, double duration) {
    // Null frames are dropped first, and the first remaining frame supplies the bitmap, scale and
    // name.
    std::erase(images, nullptr);
    if (images.empty()) return nullptr;
    auto image = std::make_shared<Image>();
    image->bitmap_ = images.front()->bitmap_;
    image->scale_ = images.front()->scale_;
    image->name_ = images.front()->name_;
    image->duration_ = std::isfinite(duration) && duration > 0 ? duration : 0;
    // Frames get equal shares: 4 frames over 2 seconds get 0.5 each, and an unusable duration
    // gives every frame 0.
    image->frameDurations_.assign(images.size(), image->duration_ / images.size());
    image->frames_ = std::move(images);
    return image;
}

ImagePtr Image::animatedImage(std::vector<ImagePtr> images, std::vector<double> frameDurations) {
    std::vector<ImagePtr> kept;
    std::vector<double> durations;
    double total = 0;
    // A missing or unusable duration becomes 0, so the durations stay aligned with the frames
    // kept; their sum sets duration_, and the list then replaces the equal shares.
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!images[i]) continue;
        double duration =
            i < frameDurations.size() && std::isfinite(frameDurations[i]) && frameDurations[i] > 0
                ? frameDurations[i]
                : 0;
        kept.push_back(std::move(images[i]));
        durations.push_back(duration);
        total += duration;
    }
    ImagePtr image = animatedImage(std::move(kept), total);
    if (image) image->frameDurations_ = std::move(durations);
    return image;
}

ImagePtr Image::imageWithBitmap(Bitmap bitmap, double scale, std::string name) {
    if (bitmap.empty()) return nullptr;
    auto image = std::make_shared<Image>();
    image->bitmap_ = std::move(bitmap);
    image->scale_ = scale > 0 && std::isfinite(scale) ? scale : 1;
    image->name_ = std::move(name);
    return image;
}

ImagePtr Image::solidColorImage(const Color& color, Size size, double scale) {
    // The picture must be taken before GraphicsEndImageContext, which ends the context that holds
    // the pixels.
    GraphicsBeginImageContextWithOptions(size, false, scale);
    if (auto context = GraphicsGetCurrentContext()) {
        context->setFillColor(color);
        context->fillRect(Rect(PointZero, size));
    }
    ImagePtr image = GraphicsGetImageFromCurrentImageContext();
    GraphicsEndImageContext();
    return image;
}

Size Image::size() const {
    // A 200×100 pixel bitmap at scale 2 is 100×50 points.
    return Size{bitmap_.width() / scale_, bitmap_.height() / scale_};
}

ImagePtr Image::stretchableImage(long leftCapWidth, long topCapHeight) const {
    // The copy keeps the bitmap, frames and name; only the cap fields change.
    auto image = std::make_shared<Image>(*this);
    image->leftCapWidth_ = std::max(leftCapWidth, 0L);
    image->topCapHeight_ = std::max(topCapHeight, 0L);
    image->stretchable_ = true;
    // When both caps are 0 the image is marked stretchable but not resizable.
    image->resizable_ = image->leftCapWidth_ > 0 || image->topCapHeight_ > 0;
    // A zero cap stretches that whole axis; otherwise the single point after the cap is the stretched part.
    Size points = size();
    // For a 30×20 point image with left cap 10 and top cap 5, the insets are top 5, left 10,
    // bottom 20−5−1=14 and right 30−10−1=19, which leaves one point to stretch each way.
    image->capInsets_ = EdgeInsets{
        double(image->topCapHeight_), double(image->leftCapWidth_),
        image->topCapHeight_ > 0 ? std::max(0.0, std::floor(points.height) - image->topCapHeight_ - 1) : 0,
        image->leftCapWidth_ > 0 ? std::max(0.0, std::floor(points.width) - image->leftCapWidth_ - 1) : 0};
    return image;
}

ImagePtr Image::resizableImage(EdgeInsets capInsets) const {
    auto image = std::make_shared<Image>(*this);
    // A negative, NaN or infinite inset becomes 0.
    auto sane = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    image->capInsets_ =
        EdgeInsets{sane(capInsets.top), sane(capInsets.left), sane(capInsets.bottom), sane(capInsets.right)};
    image->stretchable_ = false;
    // The legacy cap accessors get the insets truncated to whole points.
    image->leftCapWidth_ = long(image->capInsets_.left);
    image->topCapHeight_ = long(image->capInsets_.top);
    image->resizable_ = true;
    return image;
}

long Image::rightCapWidth() const {
    // A stretchable image derives this from its size (width 30, left cap 10 → 19); otherwise the
    // right inset is truncated.
    return stretchable_ ? long(size().width) - (leftCapWidth_ + 1) : long(capInsets_.right);
}

long Image::bottomCapHeight() const {
    return stretchable_ ? long(size().height) - (topCapHeight_ + 1) : long(capInsets_.bottom);
}

std::optional<ns::Data> Image::PNGRepresentation() const {
    return bitmap_.PNGData();
}

std::optional<ns::Data> Image::JPEGRepresentation(double quality) const {
    // NaN or infinite quality becomes 1, and the rest is clamped to 0–1 and scaled to 0–100, so
    // 0.85 gives 85.
    if (!std::isfinite(quality)) quality = 1;
    return render::detail::encodeJPEG(bitmap_, int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
}

void Image::drawInRect(const Rect& rect) const {
    GraphicsContextPtr context = GraphicsGetCurrentContext();
    if (!context || bitmap_.empty()) return;
    // render::paint hands the lambda a cairo context and an alpha, and render::drawImage does the
    // actual drawing into the rectangle.
    render::paint(*context, [&](cairo_t* cr, double alpha) { render::drawImage(cr, *this, rect, alpha); });
}

void Image::drawInRect(const Rect& rect, BlendMode blendMode, double alpha) const {
    GraphicsContextPtr context = GraphicsGetCurrentContext();
    if (!context) return;
    // Saving and restoring confines the blend mode and alpha to this one draw.
    context->saveGState();
    context->setBlendMode(blendMode);
    context->setAlpha(alpha);
    drawInRect(rect);
    context->restoreGState();
}

void Image::drawAtPoint(const Point& point) const {
    drawInRect(Rect(point, size()));
}

void Image::drawAsPatternInRect(const Rect& rect) const {
    GraphicsContextPtr context = GraphicsGetCurrentContext();
    if (!context || bitmap_.empty()) return;
    // Standardising turns a rectangle with negative sizes into an ordinary one for the clip.
    Rect r = RectStandardize(rect);
    render::paint(*context, [&](cairo_t* cr, double alpha) {
        render::CairoPattern pattern(cairo_pattern_create_for_surface(bitmap_.surface()));
        cairo_matrix_t matrix;
        // Scaling the pattern matrix by the scale makes one bitmap pixel cover 1/scale points, so
        // the tiles come out at the image's point size; the tiles line up with the user-space
        // origin, not with the rectangle.
        cairo_matrix_init_scale(&matrix, scale_, scale_);
        cairo_pattern_set_matrix(pattern.get(), &matrix);
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
        // Clearing the path first means the clip is only this rectangle, not whatever path the
        // context was holding.
        cairo_new_path(cr);
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        cairo_clip(cr);
        cairo_set_source(cr, pattern.get());
        cairo_paint_with_alpha(cr, alpha);
    });
}

}  // namespace ui
