#pragma once
// ClassicArticleController: the classic-essay reader. It keeps the essays' playlist and the list the essay
// came from, and shows the essay at the current index: its title in the bar and its text. The player bar and
// the read-aloud recording come with the full reader. Main thread.

#include <memory>
#include <vector>

#include "Model/AbstractScreens.h"
#include "Model/ClassicAbstract.h"
#include "Shell/HXViewController.h"
#include "UIKit/Label.h"

class ClassicArticleController : public HXViewController, public ClassicArticleControllerSetup {
public:
    std::string className() const override { return "ClassicArticleController"; }

    // The tracks and the one to start on; the reader remembers the index as its current item.
    void initPlayerViewController(const std::vector<TrackPtr>& tracks, long currentTrackIndex) override;
    const std::vector<TrackPtr>& tracks() const { return tracks_; }
    long currentIndex() const { return currentIndex_; }
    void setClassicAbstract(const std::shared_ptr<ClassicAbstract>& abstract) override {
        classicAbstract_ = abstract;
    }
    const std::shared_ptr<ClassicAbstract>& classicAbstract() const { return classicAbstract_; }
    void setAbstractList(const std::vector<AbstractPtr>& abstracts) override { abstractList_ = abstracts; }
    const std::vector<AbstractPtr>& abstractList() const { return abstractList_; }
    // The essay the current index points at in the list (the tapped one when the list has none there).
    AbstractPtr currentAbstract() const;

    void viewDidLoad() override;
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

private:
    std::vector<TrackPtr> tracks_;
    long currentIndex_ = 0;
    std::shared_ptr<ClassicAbstract> classicAbstract_;
    std::vector<AbstractPtr> abstractList_;
    std::shared_ptr<ui::Label> textLabel_;
};
