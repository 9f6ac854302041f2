/*
 * Holds process-wide host settings in one mutex-guarded record. Each getter returns an explicitly
 * set value first, else falls back to the environment, the main bundle or a built-in default.
 * screenScale caches the scale read from the bundle's settings together with the bundle's settings
 * generation, and reads it again only when that generation changes.
 */
#include "Render/RenderSettings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "Foundation/Bundle.h"
#include "Foundation/NoDestructor.h"
#include "Render/FontSystem.h"

namespace ui::render {

namespace {

constexpr double kDefaultScale = 2.0;

struct Settings {
    std::mutex lock;
    std::string fontConfigPath;
    std::string resourcePath;
    double screenScale = 0;  // 0: from the bundle's settings
    // The bundle settings generation that settingsScale was last read for.
    unsigned long settingsGeneration = 0;
    double settingsScale = kDefaultScale;
};

Settings& settings() {
    static ns::NoDestructor<Settings> s;  // lives for the process: other threads may still be drawing at exit
    return *s;
}

bool usableScale(double scale) {
    return std::isfinite(scale) && scale > 0 && scale < 16;
}

}  // namespace

bool setFontConfigPath(const std::string& path) {
    // Once the font system has started, the path can no longer change; this check is made before
    // the lock is taken.
    if (detail::fontSystemStarted()) return false;
    std::lock_guard lock(settings().lock);
    settings().fontConfigPath = path;
    return true;
}

std::string fontConfigPath() {
    {
        std::lock_guard lock(settings().lock);
        if (!settings().fontConfigPath.empty()) return settings().fontConfigPath;
    }
    if (const char* env = std::getenv("DQ_FONTS_CONF"); env && *env) return env;
    std::error_code error;
    std::string inBundle = resourcePath() + "/fonts.conf";
    // The error_code overload does not throw; a filesystem error counts as no bundle file.
    if (std::filesystem::is_regular_file(inBundle, error)) return inBundle;
    return DQ_DEFAULT_FONTS_CONF;
}

void setResourcePath(const std::string& path) {
    std::lock_guard lock(settings().lock);
    settings().resourcePath = path;
}

std::string resourcePath() {
    {
        std::lock_guard lock(settings().lock);
        if (!settings().resourcePath.empty()) return settings().resourcePath;
    }
    return ns::Bundle::main().resourcePath();
}

void setScreenScale(double scale) {
    std::lock_guard lock(settings().lock);
    // An unusable scale stores 0, which sends screenScale back to the bundle's value.
    settings().screenScale = usableScale(scale) ? scale : 0;
}

double screenScale() {
    Settings& s = settings();
    {
        std::lock_guard lock(s.lock);
        if (s.screenScale > 0) return s.screenScale;
    }
    // The lock is released between the override check and the bundle read, so an override set in
    // between is not seen by this call.
    ns::Bundle& bundle = ns::Bundle::main();
    unsigned long generation = bundle.settingsGeneration();
    std::lock_guard lock(s.lock);
    // Only a changed generation makes the settings be read again; otherwise the cached scale is
    // returned.
    if (generation != s.settingsGeneration) {
        // Read defensively: a missing or non-numeric scale keeps the phone's 2.
        std::optional<double> scale = bundle.settings()["platform"]["screen"]["scale"].number();
        s.settingsScale = scale && usableScale(*scale) ? *scale : kDefaultScale;
        s.settingsGeneration = generation;
    }
    return s.settingsScale;
}

}  // namespace ui::render
