#pragma once
// DialogueViewController: the dialogue study screen of a study item. When its view loads it asks the data
// manager for the item's dialogue lines and lists them under the item's title, one line each. A round record
// button under the lines records the user's reading of the first line through the app's recorder, its ring
// showing the level, and a round play button beside it plays the recording back. Line-by-line playback comes
// with the full screen. Main thread.

#include <memory>
#include <vector>

#include "Audio/AudioButton.h"
#include "Audio/RecoderController.h"
#include "Audio/RecordButton.h"
#include "Foundation/NotificationCenter.h"
#include "Model/AbstractScreens.h"
#include "Model/RecordAbstract.h"
#include "Model/SubjectAbstract.h"
#include "Shell/HXViewController.h"
#include "UIKit/Label.h"

class DialogueViewController : public HXViewController,
                               public DialogueViewControllerSetup,
                               public RecoderDelegate {
public:
    ~DialogueViewController() override;
    std::string className() const override { return "DialogueViewController"; }

    void setSubjectAbstract(const std::shared_ptr<SubjectAbstract>& abstract) override {
        subjectAbstract_ = abstract;
    }
    const std::shared_ptr<SubjectAbstract>& subjectAbstract() const { return subjectAbstract_; }
    const std::vector<std::shared_ptr<RecordAbstract>>& lines() const { return lines_; }

    void viewDidLoad() override;
    // The data manager's answer for some study item; only this screen's item is taken.
    void receiveRecordAbstracts(const ns::Notification& notification);
    const std::shared_ptr<ui::Label>& linesLabel() const { return linesLabel_; }
    const std::shared_ptr<RecordButton>& recordButton() const { return recordButton_; }
    const std::shared_ptr<AudioButton>& ownPlayButton() const { return ownPlayButton_; }
    // The record button: starts a recording, or ends the one running.
    void toggleRecording();

    // The recorder's client while this screen is in front.
    std::optional<std::string> recordPath() override;
    std::shared_ptr<RecordAbstract> recordAbstract() override;
    std::shared_ptr<AudioButton> playButton() override { return ownPlayButton_; }
    void recoderSuccessfullyStarted(bool started) override;
    void recoderSuccessfullyFinished(bool finished) override;
    float recorderTime(float seconds, float pitch) override;

private:
    void showLines();

    std::shared_ptr<SubjectAbstract> subjectAbstract_;
    std::vector<std::shared_ptr<RecordAbstract>> lines_;
    std::shared_ptr<ui::Label> linesLabel_;
    std::shared_ptr<RecordButton> recordButton_;
    std::shared_ptr<AudioButton> ownPlayButton_;
    ns::NotificationCenter::ObserverToken observer_;
};
