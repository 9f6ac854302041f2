/*
 * Turns the phone's font names into cached Font objects backed by Pango descriptions. fontWithName
 * first replaces a bad size with 12 and looks the name and size up in a process-wide cache under a
 * mutex. On a miss it maps the name to a face, builds the Font outside that lock, then inserts it,
 * keeping whichever entry got in first. The constructor chooses the icon or text family and a
 * weight from the face, and reads ascent and descent from the loaded font under the text lock.
 */
#include "Render/Font.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "Foundation/Log.h"
#include "Foundation/UniqueHandle.h"
#include "Render/FontSystem.h"
#include "Render/GObjectHandle.h"

namespace ui {

namespace {

constexpr const char* kTextFamily = "Noto Sans CJK SC";
constexpr const char* kIconFamily = "FontAwesome";

struct KnownName {
    std::string_view name;
    Font::Face face;
};

// The names the app asks for. The phone's system font is Helvetica Neue, so its names share the faces.
constexpr KnownName kKnownNames[] = {
    {"HelveticaNeue", Font::Face::Regular},
    {"HelveticaNeue-Bold", Font::Face::Bold},
    {"HelveticaNeue-Light", Font::Face::Light},
    {"FontAwesome", Font::Face::Icons},  // icon art
};

constexpr const char* kSystemFontName = "HelveticaNeue";
constexpr const char* kBoldSystemFontName = "HelveticaNeue-Bold";

std::mutex cacheMutex;
std::map<std::pair<std::string, double>, FontPtr> fontCache;

// A linear search with exact, case-sensitive matches, so "helveticaneue" also falls back to
// Regular.
Font::Face faceForName(std::string_view name) {
    for (const KnownName& known : kKnownNames) {
        if (known.name == name) return known.face;
    }
#ifdef DQ_DEBUG_CHECKS
    // Each new size of an unknown name misses the cache and arrives here again; the set keeps the
    // log to one line per name.
    static std::mutex loggedMutex;
    static std::set<std::string, std::less<>> logged;
    std::lock_guard lock(loggedMutex);
    if (logged.insert(std::string(name)).second) {
        ns::log("font \"" + std::string(name) + "\" is not bundled; using the regular face");
    }
#endif
    return Font::Face::Regular;
}

}  // namespace

Font::Font(std::string name, std::string family, Face face, double size)
    : name_(std::move(name)),
      family_(std::move(family)),
      face_(face),
      size_(size),
      description_(pango_font_description_new()) {
    PangoFontDescription* description = description_.get();
    pango_font_description_set_family(description, face == Face::Icons ? kIconFamily : kTextFamily);
    pango_font_description_set_weight(description, face == Face::Bold    ? PANGO_WEIGHT_BOLD
                                                   : face == Face::Light ? PANGO_WEIGHT_LIGHT
                                                                         : PANGO_WEIGHT_NORMAL);
    // Absolute size: device units of the user space, so a point is a point at any scale.
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);

    std::lock_guard lock(render::detail::textLock());
    PangoContext* context = render::detail::threadContext();
    // The description is resolved against the font map, so the metrics come from the face actually
    // chosen.
    if (render::GObjectHandle<PangoFont> font{
            pango_font_map_load_font(render::detail::fontMap(), context, description)}) {
        ns::UniqueHandle<PangoFontMetrics, pango_font_metrics_unref> metrics(
            pango_font_get_metrics(font.get(), pango_context_get_language(context)));
        // Pango gives metrics in Pango units of 1024 per unit, so an ascent of 14336 becomes 14.
        // Descent comes positive and is negated, keeping lineHeight as ascender minus descender.
        ascender_ = double(pango_font_metrics_get_ascent(metrics.get())) / PANGO_SCALE;
        descender_ = -double(pango_font_metrics_get_descent(metrics.get())) / PANGO_SCALE;
    } else {
        // No font at all (a broken configuration): keep lines at a plausible pitch rather than zero.
        ascender_ = size * 0.8;
        descender_ = -size * 0.2;
    }
}

void Font::FreeDescription::operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
}

FontPtr Font::fontWithName(std::string_view name, double size) {
    // NaN fails size > 0 and infinities fail isfinite, so they become 12 just like 0 and
    // negatives; -3 and 12 then share one Font.
    if (!(size > 0) || !std::isfinite(size)) size = 12;
    std::pair<std::string, double> key(std::string(name), size);
    {
        std::lock_guard lock(cacheMutex);
        if (auto found = fontCache.find(key); found != fontCache.end()) return found->second;
    }
    Face face = faceForName(name);
    std::string family = face == Face::Icons ? kIconFamily : kTextFamily;
    // new rather than make_shared, because the constructor is private. The cache lock is not held
    // while the constructor loads the font under the text lock.
    FontPtr font(new Font(std::string(name), family, face, size));
    std::lock_guard lock(cacheMutex);
    // Another thread may have made the same font meanwhile; the first one stays, so identity holds.
    return fontCache.emplace(std::move(key), font).first->second;
}

FontPtr Font::systemFontOfSize(double size) {
    return fontWithName(kSystemFontName, size);
}

FontPtr Font::boldSystemFontOfSize(double size) {
    return fontWithName(kBoldSystemFontName, size);
}

FontPtr Font::fontWithSize(double size) const {
    // The name stays as asked, so an unknown name gets the regular face again at the new size.
    return fontWithName(name_, size);
}

}  // namespace ui
