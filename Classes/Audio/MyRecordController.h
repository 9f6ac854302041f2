#pragma once
// MyRecordController: "我的录音", the recordings the user made of dialogue lines and classic essays, newest
// first, read once from the local store when the screen loads. Each row plays and pauses its recording in
// place through the app's recorder, one row at a time, and a swipe deletes the recording (the row, its store
// record and its file). With no recordings the cover says "没有录音记录". A store that cannot be read shows
// the same empty look and no network or server tip: nothing was asked of the network. Main thread.
//
// The screen takes the recorder's delegate slot when its view loads and, when it goes, gives the slot back
// and stops the recorder's playback only while the slot is still its own.

#include <memory>
#include <optional>
#include <vector>

#include "Audio/AudioButton.h"
#include "Audio/RecoderController.h"
#include "Foundation/NotificationCenter.h"
#include "Model/DataBaseAbstract.h"
#include "Shell/HXSecondLevelController.h"
#include "UIKit/TableView.h"

inline constexpr const char* kMyRecordEmptyText = "没有录音记录";

class MyRecordController : public HXSecondLevelController,
                           public ui::TableViewEditingDataSource,
                           public ui::TableViewRowHeightDelegate,
                           public RecoderDelegate {
public:
    MyRecordController();
    ~MyRecordController() override;
    std::string className() const override { return "MyRecordController"; }

    // Offered; nothing fills it.
    const ns::Array& recordArray() const { return recordArray_; }
    void setRecordArray(ns::Array records) { recordArray_ = std::move(records); }
    // The play button of the row whose recording was started last.
    const std::shared_ptr<AudioButton>& selectedButton() const { return selectedButton_; }

    void viewDidLoad() override;
    void addNotifications() override;
    // Asks the data manager for the own recordings.
    void loadData();

    // A row's play button: starts its recording, or pauses and resumes it.
    void playRecordAudio(AudioButton& button);

    // The recorder shows its playback on the last tapped row's button.
    std::shared_ptr<AudioButton> playButton() override { return selectedButton_; }

    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    long tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& tableView, long editingStyle,
                                                      const ui::IndexPath& indexPath) override;

    static constexpr long kRecordViewTag = 999;

private:
    std::shared_ptr<DataBaseAbstract> recordAtRow(long row) const;
    // The row now holding the button's cell; none when the button is in no row of the table.
    std::optional<long> rowOfButton(const AudioButton& button) const;
    void showEmptyCover();

    ns::Array recordArray_;
    std::shared_ptr<AudioButton> selectedButton_;
    // The record whose recording was started last; its row's button is selectedButton while the row shows.
    std::shared_ptr<DataBaseAbstract> selectedRecord_;
    // The slot this screen put into the recorder, to know at teardown whether it is still there.
    std::weak_ptr<RecoderDelegate> recoderSlot_;
    bool tookRecoder_ = false;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
