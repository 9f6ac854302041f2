#pragma once
// MyRecordView: the body of one row of the own-recordings list, 80 points high and as wide as the screen: the
// recorded item's title, its text and the day the recording was kept, each on one line, and the round play
// button of the recording on the right. Main thread.

#include <memory>

#include "Audio/AudioButton.h"
#include "Model/DataBaseAbstract.h"
#include "UIKit/Label.h"
#include "UIKit/View.h"

class MyRecordView : public ui::View {
public:
    explicit MyRecordView(const ui::Rect& frame = {});
    std::string className() const override { return "MyRecordView"; }

    // The labels take the record's item and storing day.
    void update();
    static double cellHeight() { return 80; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<AudioButton>& recordAudioButton() const { return recordAudioButton_; }
    void setRecordAudioButton(std::shared_ptr<AudioButton> button) { recordAudioButton_ = std::move(button); }
    // Offered: nothing sets it.
    bool isPlayingRecord() const { return isPlayingRecord_; }
    const std::shared_ptr<DataBaseAbstract>& abstract() const { return abstract_; }
    void setAbstract(std::shared_ptr<DataBaseAbstract> abstract) { abstract_ = std::move(abstract); }

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::shared_ptr<AudioButton> recordAudioButton_;
    bool isPlayingRecord_ = false;
    std::shared_ptr<DataBaseAbstract> abstract_;
};
