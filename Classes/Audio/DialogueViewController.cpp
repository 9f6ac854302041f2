/*
 * Loads the lines of one study item and runs the screen that plays them, records against them and
 * shares them. Loading starts in viewDidLoad and goes through the data manager. Its answer comes
 * back as a notification, which fills dataArray_ and resets the layout cache heightDic_ and the
 * selection. selectedIndex_ then decides how tall each row is, which row's buttons show live
 * state, and what the shared recorder and local player are told when they call back. viewDidLoad
 * must run before anything else because it takes the shared players' delegate slots and sets
 * tookSharedSlots_. The destructor gives those slots back only while they still name this screen.
 */
#include "Audio/DialogueViewController.h"

#include "Audio/AudioButton.h"
#include "Audio/DialogueView.h"
#include "Audio/RecordButton.h"
#include "Audio/SharedDelegateSlot.h"
#include "Content/NewsPageParts.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Foundation/URL.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Render/Font.h"
#include "Render/Image.h"
#include "Share/HXEmailSharing.h"
#include "Share/HXShareServiceType.h"
#include "Share/UIViewControllerShareHelper.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "Widgets/TipHandler.h"

namespace {

// The record button shows its "完成" badge once a recording has run this long.
constexpr double kDoneTextAfter = 4.0;
// appendTable adds this many points to the table's content height on each call.
constexpr double kAppendedHeight = 50;

// Sizes come from the main screen's width, not the view's, for new line views and for the pop
// view.
double screenWidth() {
    return ui::Screen::mainScreen().bounds().size.width;
}

}  // namespace

DialogueViewController::DialogueViewController() = default;

// The table and pop view are detached first so they cannot call back into a screen that is being
// destroyed; the screen's own network player is then stopped outright.
DialogueViewController::~DialogueViewController() {
    if (contentTableView_) {
        contentTableView_->setDataSource({});
        contentTableView_->setDelegate({});
    }
    if (popView_) popView_->setDelegate({});
    // The network player is the screen's own: it stops with it.
    if (audioPlayer_) {
        audioPlayer_->setDelegate({});
        audioPlayer_->stop();
        audioPlayer_.reset();
    }
    // A screen whose view never loaded never took the shared slots, so it must leave them as they
    // are.
    if (!tookSharedSlots_) return;
    const std::weak_ptr<ns::Object> self = weak_from_this();
    auto local = LocalAudioPlayer::defaultPlayer();
    // If another screen has taken the slot since this one loaded, its playback keeps going
    // untouched.
    if (SharedDelegateSlot::names(local->delegate(), self)) {
        local->setDelegate({});
        local->stopPlayer();
    }
    auto recoder = RecoderController::defaultRecoder();
    if (SharedDelegateSlot::names(recoder->delegate(), self)) {
        recoder->setDelegate({});
        // The recording is stopped before the recorder's own playback, and only when one is
        // running.
        if (recoder->isRecoding()) recoder->stopRecoder();
        recoder->stopPlayer();
    }
}

// Works only once the screen is held by a shared pointer; every delegate and target registration
// goes through it.
std::shared_ptr<DialogueViewController> DialogueViewController::sharedSelf() {
    return std::static_pointer_cast<DialogueViewController>(shared_from_this());
}

// --- Opening

void DialogueViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    auto self = sharedSelf();
    // From here to its end the screen is the client of the shared line player and recorder.
    LocalAudioPlayer::defaultPlayer()->setDelegate(std::shared_ptr<LocalAudioPlayerDelegate>(self));
    RecoderController::defaultRecoder()->setDelegate(std::shared_ptr<RecoderDelegate>(self));
    // This flag is set only after both slots are taken, which is what lets the destructor tell a
    // loaded screen from one that never loaded.
    tookSharedSlots_ = true;
    shareFlow_->shareFromScreen(self);

    view()->setBackgroundColor(ui::Color::whiteColor());
    // With no subject, or a subject without a title, the title is empty.
    HXSetNavigationTitle(subjectAbstract_ ? subjectAbstract_->title().value_or("") : "", *this);
    addNotifications();
    NewsPageParts::addBackButton(*this);

    // The table runs from under the navigation bar down to the footer's top; e.g. a height of 667
    // with top 64 and footer 49 gives a table 554 high.
    const ui::Rect bounds = view()->bounds();
    const double top = navigationBarHeight();
    contentTableView_ = std::make_shared<HXTableView>(
        ui::Rect{0, top, bounds.size.width, bounds.size.height - top - kFooterHeight},
        ui::UITableViewStylePlain);
    contentTableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self));
    contentTableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self));
    contentTableView_->setSeparatorStyle(ui::UITableViewCellSeparatorStyleNone);
    contentTableView_->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(contentTableView_);

    // The cover spins over the whole view until the list answer arrives, and turns into a retry
    // cover on failure.
    coverView_ = std::make_shared<HXActivityIndicatorCoverView>(bounds);
    coverView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth |
                                    ui::UIViewAutoresizingFlexibleHeight);
    view()->addSubview(coverView_);

    // The menu covers everything below the bar and starts hidden; rightBtnPress toggles it.
    popView_ = HXBrowserPopView::initNoCollectWithFrame({0, top, screenWidth(), bounds.size.height - top});
    popView_->setDelegate(std::shared_ptr<HXBrowserPopViewDelegate>(self));
    view()->addSubview(popView_);
    popView_->hide();

    // setShowRightBarItem(false) must be called before the view loads to leave out the "more"
    // button.
    if (showRightBarItem_) initRightBarButtonImage();
    coverView_->startAnimating();
    // The observer is registered in addNotifications above, so it is in place before this request
    // can be answered.
    loadData();
}

void DialogueViewController::addNotifications() {
    // Bound weakly so the observation does not keep the screen alive.
    std::weak_ptr<DialogueViewController> weak = sharedSelf();
    observer_ = ns::NotificationCenter::defaultCenter().observe(
        kGetRecordAbstractsList_Notification, nullptr,
        ns::bindWeak(weak, &DialogueViewController::getAbstractsList_Notification));
}

void DialogueViewController::loadData() {
    // With no data manager nothing is asked, and the cover keeps spinning.
    if (auto manager = sharedNewsManager()) manager->getRecordAbstractsWithSubject(subjectAbstract_);
}

void DialogueViewController::initRightBarButtonImage() {
    navigationItem()->setRightBarButtonItem(UIBarButtonItemHelpers::rightBarButtonItemWithImageName(
        "nav_browser_more_icon", {sharedSelf(), "rightBtnPress", &DialogueViewController::rightBtnPress}));
}

void DialogueViewController::rightBtnPress() {
    if (!popView_) return;
    popView_->isShown() ? popView_->hide() : popView_->show();
}

void DialogueViewController::getAbstractsList_Notification(const ns::Notification& notification) {
    const ns::Dictionary& info = notification.userInfo;
    // Only the answer for this very item: another item with equal contents is another dialogue screen's.
    auto subject = info[futherKey_SubjectAbstract].objectAs<Abstract>();
    // The check compares pointers; a missing subject in the answer is dropped as well.
    if (!subject || subject.get() != subjectAbstract_.get()) return;

    std::weak_ptr<DialogueViewController> weak = sharedSelf();
    // Retrying calls loadData again through the weak binding, so a retry after the screen is gone
    // does nothing.
    auto retry = ns::bindWeak(weak, &DialogueViewController::loadData);
    // A missing response code fails this test too, the same as any code other than "200".
    if (info[http_responsecode].text() != std::optional<std::string>("200")) {
        coverView_->stopAnimationWithRetryAction(retry, weak);
        return;
    }
    if (info[receive_result].text() == std::optional<std::string>(data_error)) {
        coverView_->stopAnimationWithRetryAction(retry, weak);
        TipHandler::showDataErrorTextOnly();
        return;
    }
    // Entries that are not line records are skipped, so the row count can be smaller than the
    // list's length.
    std::vector<std::shared_ptr<RecordAbstract>> lines;
    if (const ns::Array* list = info[futherKey_AbstractsList].array()) {
        for (const ns::Value& value : *list)
            if (auto line = value.objectAs<RecordAbstract>()) lines.push_back(std::move(line));
    }
    setDataArray(std::move(lines));
    // A new list always reopens on its first row.
    selectedIndex_ = 0;
    coverView_->stopAnimating();
    contentTableView_->reloadData();
    // The footer is made once, and only when there is at least one line; an empty answer leaves no
    // "连播" switch.
    if (!dataArray_.empty() && !footerView_) initFooterView();
}

void DialogueViewController::setDataArray(std::vector<std::shared_ptr<RecordAbstract>> lines) {
    dataArray_ = std::move(lines);
    heightDic_.clear();
}

void DialogueViewController::initFooterView() {
    const ui::Rect bounds = view()->bounds();
    footerView_ = std::make_shared<ui::View>(
        ui::Rect{0, bounds.size.height - kFooterHeight, bounds.size.width, kFooterHeight});
    footerView_->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(footerView_);

    // A half-point hairline along the footer's top edge.
    auto line = std::make_shared<ui::View>(ui::Rect{0, 0, bounds.size.width, 0.5});
    line->setBackgroundColor(UIColorHelper::colorWithHex(0xd0d0d0));
    footerView_->addSubview(line);

    continuePlayBtn_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    continuePlayBtn_->setFrame({15, 12, 25, 25});
    continuePlayBtn_->setImage(ui::Image::imageNamed("dialogue_continue_play"), ui::UIControlStateNormal);
    continuePlayBtn_->setImage(ui::Image::imageNamed("dialogue_continue_pause"), ui::UIControlStateSelected);
    continuePlayBtn_->setAdjustsImageWhenHighlighted(false);
    continuePlayBtn_->addTarget(sharedSelf(), "pressContinueBtn:", &DialogueViewController::pressContinueBtn,
                                ui::UIControlEventTouchUpInside);
    footerView_->addSubview(continuePlayBtn_);

    // The label starts 7 points right of the button: 15 + 25 + 7 = 47.
    auto label = std::make_shared<ui::Label>(ui::Rect{continuePlayBtn_->frame().maxX() + 7, 17, 70, 16});
    label->setText(kDialogueContinuePlayText);
    label->setTextColor(UIColorHelper::colorWithHex(0x222222));
    label->setBackgroundColor(footerView_->backgroundColor());
    label->setFont(ui::Font::fontWithName("HelveticaNeue", 14));
    footerView_->addSubview(label);
}

void DialogueViewController::appendTable() {
    if (!contentTableView_) return;
    ui::Size size = contentTableView_->contentSize();
    size.height += kAppendedHeight;
    contentTableView_->setContentSize(size);
}

// --- Rows

std::shared_ptr<RecordAbstract> DialogueViewController::lineAt(long row) const {
    // Every row lookup goes through this, so an out-of-range or negative row, such as 5 in a
    // five-line list, gives null rather than a bad index.
    if (row < 0 || row >= static_cast<long>(dataArray_.size())) return nullptr;
    return dataArray_[static_cast<std::size_t>(row)];
}

DialogueDisplayInfoPtr DialogueViewController::displayInfoForRow(long row) {
    // operator[] inserts an empty entry on the first ask; it is filled once and reused until
    // setDataArray clears the map.
    auto& info = heightDic_[row];
    if (!info) {
        auto line = lineAt(row);
        // A row with no line is measured as an empty record.
        info = DialogueView::heightInfoForAbstract(line ? *line : RecordAbstract());
    }
    return info;
}

long DialogueViewController::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, long /*section*/) {
    return static_cast<long>(dataArray_.size());
}

double DialogueViewController::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                const ui::IndexPath& indexPath) {
    const double height = displayInfoForRow(indexPath.row)->viewHeight;
    // Only the selected row is tall enough for the play-button strip; e.g. a layout 200 high shows
    // at full height when selected and at 200 minus playButtonheight otherwise.
    return indexPath.row == selectedIndex_ ? height : height - DialogueView::playButtonheight;
}

void DialogueViewController::makeButtonActions(DialogueView& view) {
    auto self = sharedSelf();
    // Targets are added only when a line view is made; reused views keep theirs, and each cell
    // only gets new tags.
    view.audioButton()->addTarget(self, "playAudio:", &DialogueViewController::playAudio,
                                  ui::UIControlEventTouchUpInside);
    view.recordAudioButton()->addTarget(self, "playRecordAudio:", &DialogueViewController::playRecordAudio,
                                        ui::UIControlEventTouchUpInside);
    view.recordButton()->addTarget(self, "recordAudio:", &DialogueViewController::recordAudio,
                                   ui::UIControlEventTouchUpInside);
}

ui::TableViewCellPtr DialogueViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
    ui::TableViewCellPtr cell = tableView.dequeueReusableCellWithIdentifier(kDialogueCellIdentifier);
    std::shared_ptr<DialogueView> view;
    if (cell) {
        // A reused cell can lack the tagged view, and then one is made below.
        view = std::dynamic_pointer_cast<DialogueView>(cell->contentView()->viewWithTag(kDialogueViewTag));
    } else {
        cell = ui::TableViewCell::create(ui::UITableViewCellStyleDefault, kDialogueCellIdentifier);
        cell->setSelectionStyle(ui::UITableViewCellSelectionStyleNone);
    }
    if (!view) {
        view = std::make_shared<DialogueView>(ui::Rect{0, 0, screenWidth(), 0});
        view->setTag(kDialogueViewTag);
        makeButtonActions(*view);
        cell->contentView()->addSubview(view);
    }
    const long row = indexPath.row;
    const DialogueDisplayInfoPtr info = displayInfoForRow(row);
    view->setDisplayInfo(info);
    view->setViewHeight(info->viewHeight);
    view->setAbstract(lineAt(row));
    view->audioButton()->setTag(row);
    view->recordButton()->setTag(row);
    // Row 3's own-recording button gets tag 1003; playRecordAudio subtracts the offset to find the
    // row again.
    view->recordAudioButton()->setTag(row + kOwnRecordingTagOffset);
    // The update runs after layout, line and tags are all set.
    view->update();
    if (row == selectedIndex_) {
        view->setSelected(true);
        showOwnRecording(*view, lineAt(row));
    } else {
        view->setSelected(false);
    }
    restoreButtons(*view, row);
    return cell;
}

void DialogueViewController::showOwnRecording(DialogueView& view,
                                              const std::shared_ptr<RecordAbstract>& line) const {
    // The avatar and the own-recording button appear together, and only when a recorded file
    // exists for the line's address.
    const bool exists = line && NewsManager::isRecordFileExist(line->playURL());
    view.avartarImageView()->setHidden(!exists);
    view.recordAudioButton()->setHidden(!exists);
}

void DialogueViewController::restoreButtons(DialogueView& view, long row) {
    // A cell shows another row after a reload or a scroll: its buttons must not keep the rings and pictures
    // of the row it showed before.
    const bool selected = row == selectedIndex_;
    const auto& play = view.audioButton();
    // The network player counts here only while it has a player and is bound to this very row.
    if (audioPlayer_ && audioPlayer_->player() && row == netPlayingRow_) {
        // The line plays on: its picture and ring move to the cell that shows its row now.
        if (const auto old = audioPlayer_->button(); old != play) {
            if (old) {
                play->setImageName(old->imageName());
                play->setProgress(old->progress());
                // The old button, now showing another row or off screen, loses its ring so it does
                // not carry this line's progress.
                old->stop();
                old->setNeedsDisplay();
            }
            audioPlayer_->setButton(play);
        }
    } else {
        // A button the network player was left bound to, but whose cell now shows another row, is
        // released.
        if (audioPlayer_ && audioPlayer_->button() == play) audioPlayer_->setButton(nullptr);
        auto local = LocalAudioPlayer::defaultPlayer();
        // The local player asks for the selected row's button at each tick.
        if (selected && local->audioPlayer()) {
            local->isPlaying() ? play->imageStop() : play->imageReady();
        } else {
            play->stop();
        }
    }
    play->setNeedsDisplay();

    auto recoder = RecoderController::defaultRecoder();
    const auto& own = view.recordAudioButton();
    // The own-recording button shows the recorder's playback only in the selected row, since the
    // recorder asks for the selected row's button.
    if (selected && recoder->audioPlayer()) {
        recoder->isPlaying() ? own->imageStop() : own->imageReady();
    } else {
        own->stop();
    }
    own->setNeedsDisplay();
    const auto& record = view.recordButton();
    // A recording runs for the selected row only, so only that row's record button shows the pause
    // picture.
    if (selected && recoder->isRecoding()) {
        record->setImageName("dialogue_pause");
    } else {
        record->stop();
    }
    record->setNeedsDisplay();
}

std::shared_ptr<DialogueView> DialogueViewController::dialogueViewForRow(long row) const {
    // Null when the row is out of range or its cell is not on screen.
    if (!contentTableView_ || !lineAt(row)) return nullptr;
    auto cell = contentTableView_->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0));
    if (!cell) return nullptr;
    return std::dynamic_pointer_cast<DialogueView>(cell->contentView()->viewWithTag(kDialogueViewTag));
}

std::shared_ptr<DialogueView> DialogueViewController::visibleDialogueViewForRow(long row) {
    if (auto view = dialogueViewForRow(row)) return view;
    if (!contentTableView_ || !lineAt(row)) return nullptr;
    // The jump is unanimated and layout is forced, so the row's cell exists by the time of the
    // second lookup.
    contentTableView_->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0),
                                              ui::UITableViewScrollPositionTop, false);
    contentTableView_->layoutIfNeeded();
    return dialogueViewForRow(row);
}

void DialogueViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
    // Tapping the row that is already selected does nothing.
    if (indexPath.row == selectedIndex_) return;
    animateTable(tableView, indexPath.row);
}

// --- Selection

void DialogueViewController::animateTable(ui::TableView& tableView, long toIndex) {
    // A row past the list is ignored and the selection stays.
    if (!lineAt(toIndex)) return;
    // Visible views change state at once; the reload then applies the new row heights.
    if (auto old = dialogueViewForRow(selectedIndex_)) old->setSelected(false);
    selectedIndex_ = toIndex;
    if (auto view = dialogueViewForRow(toIndex)) {
        view->setSelected(true);
        showOwnRecording(*view, lineAt(toIndex));
    }
    tableView.reloadData();
    scrollSelectedRowToPlace(tableView);
    // The new row's line starts playing, then any running recording stops and the own recording is
    // paused.
    if (auto view = visibleDialogueViewForRow(toIndex)) playAudio(*view->audioButton());
    auto recoder = RecoderController::defaultRecoder();
    if (recoder->isRecoding()) recoder->stopRecoder();
    pauseOwnRecording();
}

void DialogueViewController::scrollSelectedRowToPlace(ui::TableView& tableView) {
    const ui::IndexPath index = ui::IndexPath::indexPathForRow(selectedIndex_, 0);
    const double top =
        tableView.convertRectToView(tableView.rectForRowAtIndexPath(index), view().get()).origin.y;
    // e.g. a row top at 300 with offset 100 gives a wanted offset of 240; with content 1000 and
    // table 554, 240 + 554 < 1000 so the table moves to 240. A wanted 500 would pass the end, so
    // the table stops at 1000 − 554 = 446.
    if (top == kSelectedRowTop) return;
    const ui::Point offset = tableView.contentOffset();
    const double wanted = offset.y + (top - kSelectedRowTop);
    const double contentHeight = tableView.contentSize().height;
    const double tableHeight = tableView.bounds().size.height;
    // Content that fits in the table never scrolls.
    if (contentHeight <= tableHeight) return;
    // A row far off screen comes at once, so that its cell is there for the play that follows.
    const bool animated = tableView.cellForRowAtIndexPath(index) != nullptr;
    if (wanted + tableHeight < contentHeight) {
        // A wanted offset of zero or less means the row cannot come any higher, and the table
        // stays.
        if (wanted > 0) tableView.setContentOffset({offset.x, wanted}, animated);
    } else {
        tableView.setContentOffset({offset.x, contentHeight - tableHeight}, animated);
    }
}

// --- Playing

void DialogueViewController::playAudio(ui::Control& button) {
    // The source is fixed per screen by setIsAudioFromNet, and the network is the default.
    isAudioFromNet_ ? playNetAudio(button) : playLocalAudio(button);
}

void DialogueViewController::pauseOwnRecording() {
    auto recoder = RecoderController::defaultRecoder();
    // Handing the recorder the same file again is the toggle; with no file handed yet, nothing
    // happens.
    if (recoder->isPlaying() && ownPlaybackPath_) recoder->startPlayerWithFilePath(*ownPlaybackPath_);
}

void DialogueViewController::playNetAudio(ui::Control& control) {
    auto line = lineAt(control.tag());
    // Only an AudioButton can be bound to the network player; any other control does nothing.
    auto button = std::dynamic_pointer_cast<AudioButton>(control.shared_from_this());
    if (!line || !button) return;
    // The network player is made on first use, and its delegate is set that once.
    if (!audioPlayer_) {
        audioPlayer_ = AudioPlayer::create();
        audioPlayer_->setDelegate(std::shared_ptr<AudioPlayerDelegate>(sharedSelf()));
    }
    auto recoder = RecoderController::defaultRecoder();
    // A second press on the bound line's button calls play() again without rebinding; in both
    // branches any recording stops and the own recording pauses first.
    if (button == audioPlayer_->button()) {
        recoder->stopRecoder();
        pauseOwnRecording();
        audioPlayer_->play();
    } else {
        audioPlayer_->stop();
        recoder->stopRecoder();
        pauseOwnRecording();
        audioPlayer_->setButton(button);
        // Kept so restoreButtons can move the ring to whichever cell shows this row later.
        netPlayingRow_ = control.tag();
        // A line without a usable address ends at once, so continuous play moves on.
        audioPlayer_->setUrl(line->playURL() ? ns::URL::URLWithString(*line->playURL()) : std::nullopt);
        audioPlayer_->play();
    }
    // Any press on a network line counts for the study log.
    addStudyRecordIfNeed();
}

void DialogueViewController::playLocalAudio(ui::Control& button) {
    auto line = lineAt(button.tag());
    if (!line) return;
    RecoderController::defaultRecoder()->stopRecoder();
    pauseOwnRecording();
    // A file that is missing is reported as an end, so continuous play moves on.
    LocalAudioPlayer::defaultPlayer()->startPlayerWithFilePath(
        NewsManager::remoteRecordPathForKey(line->playURL()).value_or(""));
}

void DialogueViewController::playRecordAudio(ui::Control& button) {
    // The own-recording button's tag carries the offset, so it is taken off here.
    auto line = lineAt(button.tag() - kOwnRecordingTagOffset);
    if (!line) return;
    auto recoder = RecoderController::defaultRecoder();
    recoder->stopRecoder();
    // Calls play() on the network player while it plays, the same call a second press of its bound
    // button makes, before the own recording starts.
    if (audioPlayer_ && audioPlayer_->isPlaying()) audioPlayer_->play();
    auto local = LocalAudioPlayer::defaultPlayer();
    // The local player is handed its current line's path again, the same toggle pauseOwnRecording
    // uses for the recorder.
    if (local->isPlaying())
        local->startPlayerWithFilePath(NewsManager::remoteRecordPathForKey(line->playURL()).value_or(""));
    const auto path = NewsManager::recordPathForKey(line->playURL());
    // With no record path for the line, the other players have already been handled but nothing
    // plays.
    if (!path) return;
    // Remembered so a later pauseOwnRecording toggles this same file.
    ownPlaybackPath_ = path;
    recoder->startPlayerWithFilePath(*path);
}

// The button's tag is not used: the recorder asks recordPath, which always answers for the
// selected line.
void DialogueViewController::recordAudio(ui::Control& /*button*/) {
    auto recoder = RecoderController::defaultRecoder();
    if (recoder->isRecoding()) {
        recoder->stopRecoder();
    } else {
        if (audioPlayer_ && audioPlayer_->isPlaying()) audioPlayer_->play();
        if (recoder->isPlaying()) recoder->stopPlayer();
        recoder->startRecoderWithInfo();
    }
    // A press that stops a recording counts for the study log too.
    addStudyRecordIfNeed();
}

void DialogueViewController::addStudyRecordIfNeed() {
    if (hasAddStudyRecord_) return;
    // The flag is set before sending, so the log is asked for at most once per screen, even when
    // no manager exists.
    hasAddStudyRecord_ = true;
    // The downloaded lines of my audio have no study item: their log goes without one.
    if (auto manager = sharedNewsManager()) manager->addStudyRecord(subjectAbstract_);
}

// --- Continuous play

void DialogueViewController::stopPlayersForContinuousPlay() {
    if (audioPlayer_ && audioPlayer_->isPlaying()) audioPlayer_->stop();
    auto local = LocalAudioPlayer::defaultPlayer();
    if (local->isPlaying()) local->stopPlayer();
}

// The button's selected state is the switch: turning it on locks the table, stops any recording
// and both line players, then starts from the selection.
void DialogueViewController::pressContinueBtn(ui::Control& button) {
    button.setSelected(!button.isSelected());
    if (!contentTableView_) return;
    if (!button.isSelected()) {
        contentTableView_->setUserInteractionEnabled(true);
        stopPlayersForContinuousPlay();
        return;
    }
    contentTableView_->setUserInteractionEnabled(false);
    auto recoder = RecoderController::defaultRecoder();
    if (recoder->isRecoding()) recoder->stopRecoder();
    stopPlayersForContinuousPlay();
    const long last = static_cast<long>(dataArray_.size()) - 1;
    // e.g. with 5 lines, so last is 4, a selection of 2 plays row 2 in place, and a selection of 4
    // scrolls to the top and selects row 0, which animateTable then plays.
    if (selectedIndex_ < last) {
        if (auto view = visibleDialogueViewForRow(selectedIndex_)) playAudio(*view->audioButton());
    } else if (selectedIndex_ == last) {
        contentTableView_->setContentOffset({contentTableView_->contentOffset().x, 0}, false);
        animateTable(*contentTableView_, 0);
    } else if (last >= 0) {
        // The selected row was the last one and is deleted: no row is selected. The first line plays once,
        // from the top, with no row highlighted; its end is past the selection, which switches play off.
        contentTableView_->setContentOffset({contentTableView_->contentOffset().x, 0}, false);
        if (auto view = visibleDialogueViewForRow(0)) playAudio(*view->audioButton());
    }
}

void DialogueViewController::didFinishPlayback() {
    // Only continuous play moves on; a line that ends with the switch off leaves the selection
    // where it is.
    if (!continuePlayBtn_ || !continuePlayBtn_->isSelected() || !contentTableView_) return;
    const long next = selectedIndex_ + 1;
    // e.g. with 5 lines, a selection of 4 gives next 5 and the switch flips off through
    // pressContinueBtn, which also unlocks the table; a selection of 2 moves to row 3 and plays
    // it.
    if (next >= static_cast<long>(dataArray_.size())) {
        pressContinueBtn(*continuePlayBtn_);
    } else {
        animateTable(*contentTableView_, next);
    }
}

void DialogueViewController::localPlayerDidFinishPlaying(LocalAudioPlayer& /*player*/,
                                                         bool /*successfully*/) {
    didFinishPlayback();
}

std::shared_ptr<AudioButton> DialogueViewController::localPlayButton() {
    // Null when the selected row's cell is off screen; the local player then has no button to draw
    // on.
    auto view = dialogueViewForRow(selectedIndex_);
    return view ? view->audioButton() : nullptr;
}

// --- The recorder's client

std::optional<std::string> DialogueViewController::recordPath() {
    auto line = selectedLine();
    // With no selected line, the recorder gets no path.
    return line ? NewsManager::recordPathForKey(line->playURL()) : std::nullopt;
}

std::shared_ptr<RecordAbstract> DialogueViewController::recordAbstract() {
    return selectedLine();
}

std::shared_ptr<AudioButton> DialogueViewController::playButton() {
    // The own-recording button of the selected row, where the recorder shows its playback.
    auto view = dialogueViewForRow(selectedIndex_);
    return view ? view->recordAudioButton() : nullptr;
}

void DialogueViewController::recoderSuccessfullyStarted(bool started) {
    auto view = dialogueViewForRow(selectedIndex_);
    // A failed start, or a selected row off screen, leaves the cell as it is.
    if (!started || !view) return;
    // The own-recording controls show from the start of the recording, before any file exists.
    view->avartarImageView()->setHidden(false);
    view->recordAudioButton()->setHidden(false);
    const auto& record = view->recordButton();
    record->setImageName("dialogue_pause");
    record->setNeedsDisplay();
    // The "完成" badge shows after kDoneTextAfter seconds, i.e. 4.
    record->showDoneTextAfterDelay(kDoneTextAfter);
}

void DialogueViewController::recoderSuccessfullyFinished(bool /*finished*/) {
    auto view = dialogueViewForRow(selectedIndex_);
    if (!view) return;
    // Also drops a "完成" badge still pending from the start.
    view->recordButton()->stop();
    view->recordButton()->setNeedsDisplay();
    // Shown from the start of the recording; one the recorder did not keep (too short, or no room for its
    // row) leaves the button only when an earlier recording of the line is there to play.
    showOwnRecording(*view, selectedLine());
}

float DialogueViewController::recorderTime(float /*seconds*/, float pitch) {
    // The pitch value is drawn as the record button's ring progress; the elapsed seconds are not
    // used, and 0 is always returned.
    if (auto view = dialogueViewForRow(selectedIndex_)) view->recordButton()->setProgress(pitch);
    return 0;
}

// --- The action menu and sharing

void DialogueViewController::didClickToShare() {
    // Sharing from the menu carries no extra text.
    shareBarItemAction(std::nullopt);
}

void DialogueViewController::didClickToDownload() {
    auto line = selectedLine();
    auto manager = sharedNewsManager();
    // Download and favorite both need a selected line and a data manager; without either the press
    // does nothing.
    if (line && manager) manager->downLoadDialogue(line);
}

void DialogueViewController::didClickToFavorite() {
    auto line = selectedLine();
    auto manager = sharedNewsManager();
    if (line && manager) manager->saveDialogueToCollect(line);
}

std::optional<std::string> DialogueViewController::existImageUrl() const {
    // The item's picture, as opposed to sharedWeiboImageUrl, which is the selected line's own.
    return subjectAbstract_ ? subjectAbstract_->imageUrl() : std::nullopt;
}

std::optional<std::string> DialogueViewController::sharedWeiboImageUrl() const {
    auto line = selectedLine();
    return line ? line->imageUrl() : std::nullopt;
}

void DialogueViewController::shareBarItemAction(const std::optional<std::string>& text) {
    auto line = selectedLine();
    // The selected line's audio address is passed on; with no selected line the address is empty.
    shareFlow_->shareBarItemAction(text, line ? line->playURL() : std::nullopt, false);
}

HXShareMessagePtr DialogueViewController::configShareMessage(const std::optional<std::string>& text,
                                                             int serviceType) const {
    auto message = HXShareMessage::message();
    auto line = selectedLine();
    // With no selected line, the message goes out empty.
    if (!line) return message;
    const std::string content = line->content().value_or("");
    // For this service type with non-empty content, the title is followed by the content; e.g.
    // "Hi" and "Hello" give "Hi Hello". Other services get the title alone.
    if (serviceType == HXShareServiceTypeWB && !content.empty()) {
        message->setTitle(line->title().value_or("") + " " + content);
    } else {
        message->setTitle(line->title());
    }
    message->setSummary(line->content());
    // Only the link asked for this line's own address: a late answer for an earlier line, or a selection
    // moved on by continuous play while the board is up, never sends one line with another's link.
    if (auto link = shareFlow_->weiboShortLinkFor(line->playURL())) message->setLinkUrl(link);
    if (text) message->setArticleCopyText(text);
    // The services that open the share edit screen show the line's own picture, the others the item's.
    if (UIViewControllerShareHelper::opensEditScreen(serviceType)) {
        message->setImageUrl(sharedWeiboImageUrl());
    } else if (NewsShareFlow::sharesItemPicture(serviceType)) {
        message->setImageUrl(existImageUrl());
    }
    return message;
}

void DialogueViewController::emailButtonAction() {
    // The e-mail carries the line's own audio address, never the short link.
    auto line = selectedLine();
    const std::string title = line ? line->title().value_or("") : "";
    const std::string content = line ? line->content().value_or("") : "";
    const std::string address = line ? line->playURL().value_or("") : "";
    // The shared mail helper is set up fresh on each send, with this screen as its parent
    // controller.
    auto mail = HXEmailSharing::sharedHXEmailSharing();
    mail->setSubject(title);
    // The body joins title and content with a space and pairs them with the line's audio address.
    mail->setBody(HXEmailSharing::shareBody(title + " " + content, address));
    mail->setIsHtml(true);
    mail->setParentController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    mail->sendEMail();
}
