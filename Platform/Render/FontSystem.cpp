#include "Render/FontSystem.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <atomic>
#include <string>

#include "Foundation/Log.h"
#include "Foundation/UniqueHandle.h"
#include "Render/GObjectHandle.h"
#include "Render/RenderSettings.h"

namespace ui::render::detail {

namespace {

std::atomic<bool> started{false};
PangoFontMap* sharedFontMap = nullptr;

using ConfigHandle = ns::UniqueHandle<FcConfig, FcConfigDestroy>;

ConfigHandle loadConfig() {
    std::string path = fontConfigPath();
    ConfigHandle config(FcConfigCreate());
    if (config &&
        FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) &&
        FcConfigBuildFonts(config.get())) {
        return config;
    }
    // Text must still show; it just is no longer pinned to the bundle's fonts.
    ns::log("fonts: cannot load " + path + "; using the system's font configuration");
    return ConfigHandle(FcInitLoadConfigAndFonts());
}

// A thread's context, dropped at the thread's end under the text lock like every other use of the map.
struct ThreadContext {
    GObjectHandle<PangoContext> context;
    ~ThreadContext() {
        if (!context) return;
        std::lock_guard lock(textLock());
        context.reset();
    }
};

}  // namespace

std::mutex& textLock() {
    static std::mutex lock;
    return lock;
}

PangoFontMap* fontMap() {
    if (!sharedFontMap) {
        started = true;
        ConfigHandle config = loadConfig();
        sharedFontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(sharedFontMap), config.get());  // takes a reference
    }
    return sharedFontMap;
}

PangoContext* threadContext() {
    thread_local ThreadContext holder;
    if (!holder.context) {
        PangoContext* context = pango_font_map_create_context(fontMap());
        holder.context.reset(context);
        ns::UniqueHandle<cairo_font_options_t, cairo_font_options_destroy> options(
            cairo_font_options_create());
        cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options.get());  // copies them
        pango_cairo_context_set_resolution(context, 72);
        pango_context_set_round_glyph_positions(context, FALSE);
        pango_context_set_language(context, pango_language_from_string("zh-cn"));
    }
    return holder.context.get();
}

bool fontSystemStarted() {
    return started;
}

}  // namespace ui::render::detail

// The font map lives for the process by design (any thread may measure until the end), and fontconfig keeps
// its patterns behind encoded offsets the leak checker cannot follow, so sanitizer builds would report all it
// holds. Weak, so that a test program's own suppression list can take its place (it should name fontconfig
// too).
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Pango matches fonts on a worker thread of its own ("[pango] FcFontSetMatch") and hands the fontconfig
// patterns it made there to the caller through GLib's locks, which wait on futexes ThreadSanitizer does not
// see. Every use on our side is under textLock(), so what it reports is that hand-over: reads of strings
// fontconfig allocated on the worker. Weak, like the list above.
extern "C" __attribute__((weak)) const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n";
}
