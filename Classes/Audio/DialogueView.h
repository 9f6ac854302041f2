#pragma once
// DialogueView: the body of one dialogue row: the phonetic transcription, the line in the minority language
// and the line in Chinese, stacked, and under them the button bar with the round play button of the line's
// voice, the round record button, and the user's avatar with the play button of his own recording over it.
// Only the selected row shows its bar; the others are 76 points shorter and show the texts on light grey.
// The screen sets height, display information and line, calls update, then setSelected. Main thread.

#include <memory>
#include <string>

#include "Audio/AudioButton.h"
#include "Audio/DialogueDisplayInfo.h"
#include "Audio/RecordButton.h"
#include "Model/RecordAbstract.h"
#include "Render/Font.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/View.h"

class DialogueView : public ui::View {
public:
    explicit DialogueView(const ui::Rect& frame);
    ~DialogueView() override;
    std::string className() const override { return "DialogueView"; }

    // The line in the minority language; the phonetic and the Chinese text use chTitleFont.
    static ui::FontPtr titleFont();
    static ui::FontPtr chTitleFont();
    // The height of the button bar: what a selected row has more than the others.
    static constexpr double playButtonheight = 76.0;
    // The row heights of a line, each text wrapped by words within the screen width less 26 and rounded up.
    static DialogueDisplayInfoPtr heightInfoForAbstract(const RecordAbstract& abstract);

    double viewHeight() const { return viewHeight_; }
    void setViewHeight(double height) { viewHeight_ = height; }
    const DialogueDisplayInfoPtr& displayInfo() const { return displayInfo_; }
    void setDisplayInfo(DialogueDisplayInfoPtr info) { displayInfo_ = std::move(info); }
    const std::shared_ptr<RecordAbstract>& abstract() const { return abstract_; }
    void setAbstract(std::shared_ptr<RecordAbstract> abstract) { abstract_ = std::move(abstract); }

    // Lays out for the display information (unless it is the one laid out already), shows the line's texts
    // and hides the avatar and the own-recording button: the screen shows them when an own recording exists.
    void update();
    bool selected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    // Selected: full height, white, the bar shown. Not selected: 76 points shorter, light grey, the bar at
    // height 0 and the own-recording button back at rest. Animated over 0.3 s when asked.
    void setSelected(bool selected, bool animated);

    const std::shared_ptr<AudioButton>& audioButton() const { return playBtn_; }
    const std::shared_ptr<RecordButton>& recordButton() const { return recordBtn_; }
    const std::shared_ptr<AudioButton>& recordAudioButton() const { return myRecordBtn_; }
    const std::shared_ptr<ui::ImageView>& avartarImageView() const { return avartarImageView_; }
    const std::shared_ptr<ui::Label>& phoneticLabel() const { return phoneticLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& chTitleLabel() const { return chTitleLabel_; }
    const ui::ViewPtr& btnBg() const { return btnBg_; }
    const ui::ViewPtr& lineView() const { return lineView_; }

    // Offered state flags; nothing sets them.
    bool isPlaying() const { return isPlaying_; }
    bool isRecording() const { return isRecording_; }
    bool isPlayingRecord() const { return isPlayingRecord_; }

private:
    void initSubviews();
    void resetSubviewsFrame();
    void applySelectionHeights(double height, double barHeight);

    bool isPlaying_ = false;
    bool isRecording_ = false;
    bool isPlayingRecord_ = false;
    bool selected_ = false;
    std::shared_ptr<ui::Label> phoneticLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> chTitleLabel_;
    ui::ViewPtr btnBg_;
    std::shared_ptr<AudioButton> playBtn_;
    std::shared_ptr<RecordButton> recordBtn_;
    std::shared_ptr<ui::ImageView> avartarImageView_;
    std::shared_ptr<AudioButton> myRecordBtn_;
    ui::ViewPtr lineView_;
    double viewHeight_ = 0;
    std::shared_ptr<RecordAbstract> abstract_;
    DialogueDisplayInfoPtr displayInfo_;
    // The display information the frames were last placed from: a reused view of equal height must still be
    // laid out again for another line's texts.
    DialogueDisplayInfoPtr appliedInfo_;
};
