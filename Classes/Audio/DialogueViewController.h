#pragma once
// DialogueViewController: the dialogue study screen of a study item. When its view loads it asks the data
// manager for the item's dialogue lines and lists them under the item's title, one line each. Line-by-line
// playback and recording come with the full screen. Main thread.

#include <memory>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Model/AbstractScreens.h"
#include "Model/RecordAbstract.h"
#include "Model/SubjectAbstract.h"
#include "Shell/HXViewController.h"
#include "UIKit/Label.h"

class DialogueViewController : public HXViewController, public DialogueViewControllerSetup {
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

private:
    void showLines();

    std::shared_ptr<SubjectAbstract> subjectAbstract_;
    std::vector<std::shared_ptr<RecordAbstract>> lines_;
    std::shared_ptr<ui::Label> linesLabel_;
    ns::NotificationCenter::ObserverToken observer_;
};
