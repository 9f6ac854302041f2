#pragma once
// DialogueViewController: the screen on which the user studies one dialogue. The lines of a study item are
// asked of the data manager and listed one a row; selecting a line plays its voice, from the server (the
// screen's own network line player) or, on the my-audio list that derives from it, from the downloaded file
// (the shared local line player). In the selected row the user records himself against the line with the
// shared recorder, sees the level ring while he speaks and plays his recording back; the footer's "连播"
// switch plays the lines one after another with the table locked. The "more" button opens the share and
// download menu. The first network play or recording sends the study log, once. Main thread.
//
// The shared local player and recorder serve whichever screen is in front: the screen takes their delegate
// slots when its view loads, and at its end clears a slot and stops that player or recorder only while the
// slot still names this screen, so a screen going away never stops what the next one started.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Audio/AudioPlayer.h"
#include "Audio/DialogueDisplayInfo.h"
#include "Audio/LocalAudioPlayer.h"
#include "Audio/RecoderController.h"
#include "Content/HXBrowserPopView.h"
#include "Content/HXTableView.h"
#include "Content/NewsShareFlow.h"
#include "Foundation/NotificationCenter.h"
#include "Model/AbstractScreens.h"
#include "Model/RecordAbstract.h"
#include "Model/SubjectAbstract.h"
#include "Shell/HXViewController.h"
#include "UIKit/Button.h"
#include "UIKit/TableView.h"

class DialogueView;
class HXActivityIndicatorCoverView;

inline constexpr const char* kDialogueCellIdentifier = "DialogueCell";
inline constexpr const char* kDialogueContinuePlayText = "连播";

class DialogueViewController : public HXViewController,
                               public DialogueViewControllerSetup,
                               public HXBrowserPopViewDelegate,
                               public HXBrowserPopViewShareDelegate,
                               public HXBrowserPopViewDownloadDelegate,
                               public HXBrowserPopViewFavoriteDelegate,
                               public RecoderDelegate,
                               public LocalAudioPlayerDelegate,
                               public AudioPlayerDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TableViewRowHeightDelegate {
public:
    // The tag of the line view in its cell's content view.
    static constexpr long kDialogueViewTag = 999;
    // The own-recording button's tag is its row plus this.
    static constexpr long kOwnRecordingTagOffset = 1000;
    static constexpr double kFooterHeight = 49;
    // Where a newly selected row's top is brought, from the top of the screen's view (its own bar's top).
    static constexpr double kSelectedRowTop = 160;

    DialogueViewController();
    ~DialogueViewController() override;
    std::string className() const override { return "DialogueViewController"; }

    void setSubjectAbstract(const std::shared_ptr<SubjectAbstract>& abstract) override {
        subjectAbstract_ = abstract;
    }
    const std::shared_ptr<SubjectAbstract>& subjectAbstract() const { return subjectAbstract_; }
    const std::vector<std::shared_ptr<RecordAbstract>>& dataArray() const { return dataArray_; }
    long selectedIndex() const { return selectedIndex_; }
    bool showRightBarItem() const { return showRightBarItem_; }
    void setShowRightBarItem(bool show) { showRightBarItem_ = show; }
    void setIsAudioFromNet(bool fromNet) { isAudioFromNet_ = fromNet; }

    const std::shared_ptr<HXTableView>& contentTableView() const { return contentTableView_; }
    const std::shared_ptr<HXActivityIndicatorCoverView>& coverView() const { return coverView_; }
    const ui::ViewPtr& footerView() const { return footerView_; }
    const std::shared_ptr<AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    // The line view of a row whose cell is on screen.
    std::shared_ptr<DialogueView> dialogueViewForRow(long row) const;

    void viewDidLoad() override;

    // --- Hooks the my-audio list overrides.
    virtual void addNotifications();
    virtual void loadData();
    virtual void initRightBarButtonImage();
    virtual void getAbstractsList_Notification(const ns::Notification& notification);

    // --- Button actions; a button's tag names its row.
    void playAudio(ui::Control& button);
    void playNetAudio(ui::Control& button);
    void playLocalAudio(ui::Control& button);
    void playRecordAudio(ui::Control& button);
    void recordAudio(ui::Control& button);
    // Moves the selection to the row, brings the row to its place and plays its line.
    void animateTable(ui::TableView& tableView, long toIndex);
    // The "连播" switch.
    void pressContinueBtn(ui::Control& button);
    // The study log, sent once per screen.
    void addStudyRecordIfNeed();
    // Lengthens the scrollable height by 50 points.
    void appendTable();
    void rightBtnPress();

    // --- RecoderDelegate
    std::optional<std::string> recordPath() override;
    std::shared_ptr<RecordAbstract> recordAbstract() override;
    std::shared_ptr<AudioButton> playButton() override;
    void recoderSuccessfullyStarted(bool started) override;
    void recoderSuccessfullyFinished(bool finished) override;
    float recorderTime(float seconds, float pitch) override;

    // --- The line players
    std::shared_ptr<AudioButton> localPlayButton() override;
    void localPlayerDidFinishPlaying(LocalAudioPlayer& player, bool successfully) override;
    void didFinishPlayback() override;

    // --- The action menu
    void didClickToShare() override;
    void didClickToDownload() override;
    void didClickToFavorite() override;

    // --- Sharing: the selected line, its audio address as the long address of the short link.
    std::shared_ptr<RecordAbstract> currentAbstract() const { return selectedLine(); }
    std::optional<std::string> existImageUrl() const;
    std::optional<std::string> sharedWeiboImageUrl() const;
    void shareBarItemAction(const std::optional<std::string>& text);
    HXShareMessagePtr configShareMessage(const std::optional<std::string>& text, int serviceType) const;
    void emailButtonAction();

    // --- The table
    long tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    // Replaces the lines; the row layouts measured for the old ones go with them.
    void setDataArray(std::vector<std::shared_ptr<RecordAbstract>> lines);
    void setSelectedIndex(long row) { selectedIndex_ = row; }
    // The footer with the "连播" switch, made once.
    void initFooterView();
    std::shared_ptr<DialogueViewController> sharedSelf();
    ns::NotificationObservation& observer() { return observer_; }

private:
    std::shared_ptr<RecordAbstract> lineAt(long row) const;
    std::shared_ptr<RecordAbstract> selectedLine() const { return lineAt(selectedIndex_); }
    DialogueDisplayInfoPtr displayInfoForRow(long row);
    // The row's view, scrolling it into view at once when its cell is off screen.
    std::shared_ptr<DialogueView> visibleDialogueViewForRow(long row);
    void showOwnRecording(DialogueView& view, const std::shared_ptr<RecordAbstract>& line) const;
    void scrollSelectedRowToPlace(ui::TableView& tableView);
    // The own recording, when it plays, paused through the recorder's toggle with its file.
    void pauseOwnRecording();
    void stopPlayersForContinuousPlay();
    // A row shown again: its buttons take the state of what plays for it, or rest.
    void restoreButtons(DialogueView& view, long row);
    void makeButtonActions(DialogueView& view);

    std::shared_ptr<HXTableView> contentTableView_;
    std::shared_ptr<HXActivityIndicatorCoverView> coverView_;
    // Row layouts by row number, measured once while the lines stay.
    std::map<long, DialogueDisplayInfoPtr> heightDic_;
    std::shared_ptr<AudioPlayer> audioPlayer_;
    bool hasAddStudyRecord_ = false;
    std::shared_ptr<HXBrowserPopView> popView_;
    std::shared_ptr<ui::Button> continuePlayBtn_;
    std::shared_ptr<NewsShareFlow> shareFlow_ = std::make_shared<NewsShareFlow>();
    ui::ViewPtr footerView_;
    bool showRightBarItem_ = true;
    bool isAudioFromNet_ = true;
    long selectedIndex_ = 0;
    std::shared_ptr<SubjectAbstract> subjectAbstract_;
    std::vector<std::shared_ptr<RecordAbstract>> dataArray_;
    // The file last handed to the recorder's own-playback toggle: toggling it again pauses it.
    std::optional<std::string> ownPlaybackPath_;
    // The row whose line the network player was last bound to.
    long netPlayingRow_ = -1;
    // Whether this screen took the shared players' slots (its view loaded).
    bool tookSharedSlots_ = false;
    ns::NotificationObservation observer_;
};
