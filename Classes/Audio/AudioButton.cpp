/*
 * Supplies RoundProgressButton with picture names and ring distances that depend on the button
 * kind, which the constructor fixes from the frame width. For example, width 200 gives kLarge, the
 * "_large" pictures and rings at 10 and 18; width 150 gives kNormal, the plain pictures and rings
 * at 3 and 8.
 */
#include "Audio/AudioButton.h"

namespace {

// Wider than this when made: the large kind.
constexpr double kLargeFromWidth = 150;

}  // namespace

AudioButton::AudioButton(const ui::Rect& frame) : RoundProgressButton(frame) {
    // The test is strict, so a frame exactly 150 wide is still the normal kind.
    audioButtonType_ = frame.size.width > kLargeFromWidth ? kLarge : kNormal;
    imageReady();
}

void AudioButton::imageReady() {
    setImageName(audioButtonType_ == kLarge ? "dialogue_play_large" : "dialogue_play");
}

void AudioButton::imageStop() {
    setImageName(audioButtonType_ == kLarge ? "dialogue_pause_large" : "dialogue_pause");
}

void AudioButton::stop() {
    imageReady();
    setProgress(0);
}

// Both play pictures count as resting, whatever the kind; the pause pictures do not.
bool AudioButton::isRestingImage(const std::string& name) const {
    return name == "dialogue_play" || name == "dialogue_play_large";
}

double AudioButton::outerRingDistance() const {
    return audioButtonType_ == kLarge ? 10 : 3;
}

double AudioButton::innerRingDistance() const {
    return audioButtonType_ == kLarge ? 18 : 8;
}
