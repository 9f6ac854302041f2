#pragma once
// The platform's media settings: what plays where and what the recorder hears. Read from the settings'
// "platform" → "media" group unless a test set them. Main thread. Internal to Media.

#include <string>
#include <vector>

namespace media::detail {

struct LevelStep {
    double averageDecibels = -160;
    double peakDecibels = -160;
};

struct MediaSettings {
    std::string output = "null";  // "null", "file", "alsa"
    std::string outputFolder;     // for "file"; empty: <caches>/AudioOutput
    std::string outputDevice = "default";
    std::string input = "silence";  // "silence", "file", "script", "alsa"
    std::string inputFile;          // for "file": a sound file played into the recorder, over and over
    std::string inputDevice = "default";
    std::vector<LevelStep> inputScript;  // for "script": one step per 10 ms, the last one held
    double streamStallSeconds = 30;      // a stream that brings no byte for this long fails
};

const MediaSettings& mediaSettings();
// Test hook: replaces what the settings say until cleared (none).
void setMediaSettingsOverride(const MediaSettings* settings);

}  // namespace media::detail
