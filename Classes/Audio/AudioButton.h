#pragma once
// AudioButton: the round play button of a dialogue line, an own recording and the reader. A button made
// wider than 150 points is the large kind, with its own pictures and a wider band; the kind is fixed when the
// button is made. Main thread.

#include "Audio/RoundProgressButton.h"

class AudioButton : public RoundProgressButton {
public:
    explicit AudioButton(const ui::Rect& frame = {});
    std::string className() const override { return "AudioButton"; }

    enum : unsigned long { kNormal = 0, kLarge = 1 };
    unsigned long audioButtonType() const { return audioButtonType_; }
    void setAudioButtonType(unsigned long type) { audioButtonType_ = type; }

    // The play picture of the kind (ready) and its pause picture (playing).
    void imageReady();
    void imageStop();
    // Ready picture and an empty ring.
    void stop();

protected:
    bool isRestingImage(const std::string& name) const override;
    double outerRingDistance() const override;
    double innerRingDistance() const override;

private:
    unsigned long audioButtonType_ = kNormal;
};
