#pragma once
// RecordButton: the round record button. Its ring shows the recording level, and a yellow "完成" badge in its
// middle tells the user the recording is long enough to keep. Main thread.

#include <optional>
#include <string>

#include "Audio/RoundProgressButton.h"

class RecordButton : public RoundProgressButton {
public:
    explicit RecordButton(const ui::Rect& frame = {});
    std::string className() const override { return "RecordButton"; }

    void showDoneText();
    void hideDoneText();
    // Cancels the delayed requests still pending on the button (a scheduled badge above all), then back to
    // rest: no badge, the record picture, an empty ring.
    void stop();
    // The badge after `delay` seconds, unless stop comes first.
    void showDoneTextAfterDelay(double delay);
    // The badge's text, while it shows, is the text the button shows.
    void dumpAttributes(ui::ViewDumpAttributes& attributes) const override;

protected:
    bool isRestingImage(const std::string& name) const override;
    void drawBadge(const ui::Rect& rect) override;

private:
    std::optional<std::string> doneText_;
};
