/*
 * Gives callers the media settings. A test override wins when one is set; otherwise the values are
 * read from the bundle's "platform"/"media" group and cached until the bundle's settings
 * generation changes. A key that is missing, or not of the expected type, keeps the struct's
 * default.
 */
#include "Media/MediaSettings.h"

#include <optional>

#include "Foundation/Bundle.h"
#include "Foundation/NoDestructor.h"

namespace media::detail {

namespace {

std::optional<MediaSettings>& overridden() {
    static ns::NoDestructor<std::optional<MediaSettings>> settings;
    return *settings;
}

MediaSettings read() {
    MediaSettings settings;
    const ns::Value& group = ns::Bundle::main().settings()["platform"]["media"];
    auto text = [&](const char* key, std::string& into) {
        if (auto value = group[key].text()) {
            into = *value;
        }
    };
    text("output", settings.output);
    text("outputFolder", settings.outputFolder);
    text("outputDevice", settings.outputDevice);
    text("input", settings.input);
    text("inputFile", settings.inputFile);
    text("inputDevice", settings.inputDevice);
    // A zero, negative or missing stall time keeps the default of 30 seconds.
    if (auto seconds = group["streamStallSeconds"].number(); seconds && *seconds > 0) {
        settings.streamStallSeconds = *seconds;
    }
    if (const ns::Array* steps = group["inputScript"].array()) {
        for (const ns::Value& step : *steps) {
            // Each array entry becomes one step, and a missing average or peak becomes -160 for
            // that step.
            settings.inputScript.push_back(
                {step["average"].number().value_or(-160), step["peak"].number().value_or(-160)});
        }
    }
    return settings;
}

}  // namespace

const MediaSettings& mediaSettings() {
    if (overridden()) {
        return *overridden();
    }
    // Re-read when the settings change (tests and the host lay other files over them).
    static ns::NoDestructor<MediaSettings> cached;
    // The first call reads the settings unless the bundle's generation happens to equal ~0ul.
    static unsigned long generation = ~0ul;
    if (generation != ns::Bundle::main().settingsGeneration()) {
        generation = ns::Bundle::main().settingsGeneration();
        *cached = read();
    }
    return *cached;
}

void setMediaSettingsOverride(const MediaSettings* settings) {
    if (settings) {
        // The override is copied, so the caller's struct need not outlive this call.
        overridden() = *settings;
    } else {
        overridden().reset();
    }
}

}  // namespace media::detail
