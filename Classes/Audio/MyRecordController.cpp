/*
 * Lists the user's own recordings on the table, data array and cover that HXSecondLevelController
 * provides, and plays them through the shared RecoderController. viewDidLoad takes the recorder's
 * delegate slot, runs the base setup, sets the cover text and asks the news manager for the
 * recordings; the reply comes in on GetRecordAbstractsData_Notification. Each cell holds a
 * MyRecordView found by tag 999, and its play button calls playRecordAudio. selectedButton_ and
 * selectedRecord_ tie the playing recording to whichever button currently shows its row, across
 * cell reuse and deletion.
 */
#include "Audio/MyRecordController.h"

#include "Audio/MyRecordView.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "UIKit/Screen.h"
#include "UIKit/TableViewCell.h"
#include "Widgets/HXActivityIndicatorCoverView.h"

namespace {

constexpr const char* kCellIdentifier = "MyRecordCell";

// True when both weak pointers share one control block, even after the object is gone; two empty
// pointers also count as the same.
bool sameOwner(const std::weak_ptr<RecoderDelegate>& a, const std::weak_ptr<RecoderDelegate>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Null when there is no record or its item is not a RecordAbstract.
RecordAbstract* recordedItem(const std::shared_ptr<DataBaseAbstract>& record) {
    return record ? dynamic_cast<RecordAbstract*>(record->abstract().get()) : nullptr;
}

}  // namespace

MyRecordController::MyRecordController() {
    setTitle("我的录音");
}

MyRecordController::~MyRecordController() {
    // A screen made later may own the recorder by now: its playback is not this screen's to stop.
    auto recoder = RecoderController::defaultRecoder();
    // Leaves the recorder alone when this screen never loaded its view or another delegate has
    // replaced it.
    if (!tookRecoder_ || !sameOwner(recoder->delegate(), recoderSlot_)) return;
    recoder->setDelegate({});
    recoder->stopPlayer();
}

void MyRecordController::viewDidLoad() {
    auto self = sharedAs<MyRecordController>();
    // Kept before being handed to the recorder, so the destructor can later compare the recorder's
    // delegate with it.
    recoderSlot_ = std::static_pointer_cast<RecoderDelegate>(self);
    tookRecoder_ = true;
    RecoderController::defaultRecoder()->setDelegate(recoderSlot_);
    HXSecondLevelController::viewDidLoad();
    if (auto cover = std::dynamic_pointer_cast<HXActivityIndicatorCoverView>(coverView()))
        cover->textLabel()->setText(kMyRecordEmptyText);
    loadData();
}

void MyRecordController::addNotifications() {
    std::weak_ptr<MyRecordController> weak = sharedAs<MyRecordController>();
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        GetRecordAbstractsData_Notification, nullptr,
        ns::bindWeak(weak, &MyRecordController::getMyAbstractsList_Notification)));
}

void MyRecordController::loadData() {
    // Without a news manager nothing is asked for and the list stays as it is.
    if (auto news = sharedNewsManager()) news->getRecordAbstractsWithType(kRecordTypeMine);
}

std::shared_ptr<DataBaseAbstract> MyRecordController::recordAtRow(long row) const {
    if (row < 0 || row >= static_cast<long>(dataArray().size())) return nullptr;
    return dataArray()[static_cast<size_t>(row)].objectAs<DataBaseAbstract>();
}

std::optional<long> MyRecordController::rowOfButton(const AudioButton& button) const {
    if (!contentTableView()) return std::nullopt;
    // Walks up from the button to the first enclosing table cell and asks the table for that
    // cell's row; a cell the table does not place, or no cell at all, gives none.
    for (auto view = button.superview(); view; view = view->superview()) {
        if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(view)) {
            auto indexPath = contentTableView()->indexPathForCell(*cell);
            if (!indexPath) return std::nullopt;
            return indexPath->row;
        }
    }
    return std::nullopt;
}

ui::TableViewCellPtr MyRecordController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    std::shared_ptr<MyRecordView> recordView;
    // A reused cell already has its MyRecordView, found by tag; a new cell gets one made
    // screen-wide and 80 points high.
    if (cell) {
        recordView =
            std::dynamic_pointer_cast<MyRecordView>(cell->contentView()->viewWithTag(kRecordViewTag));
    } else {
        cell = ui::TableViewCell::create(ui::UITableViewCellStyleDefault, kCellIdentifier);
        cell->setSelectionStyle(ui::UITableViewCellSelectionStyleNone);
        recordView = std::make_shared<MyRecordView>(
            ui::Rect{0, 0, ui::Screen::mainScreen().bounds().size.width, MyRecordView::cellHeight()});
        recordView->setTag(kRecordViewTag);
        cell->contentView()->addSubview(recordView);
        // The target is added once, when the cell is made, and holds the screen weakly, so a
        // reused cell keeps a single handler that reaches the screen only while it lives.
        recordView->recordAudioButton()->addTarget(
            std::weak_ptr<const void>(sharedAs<MyRecordController>()), "playRecordAudio:",
            [weak = std::weak_ptr<MyRecordController>(sharedAs<MyRecordController>())](ui::Control& sender,
                                                                                       ui::Event*) {
                auto self = weak.lock();
                if (auto button = dynamic_cast<AudioButton*>(&sender); self && button)
                    self->playRecordAudio(*button);
            },
            ui::UIControlEventTouchUpInside);
    }
    if (!recordView) return cell;
    auto record = recordAtRow(indexPath.row);
    recordView->setAbstract(record);
    const auto& button = recordView->recordAudioButton();
    // The row is kept in the tag as the fallback playRecordAudio uses when the button's cell
    // cannot be placed.
    button->setTag(indexPath.row);
    recordView->update();
    // A cell is shown again for another row as the list scrolls: the recorder's playback follows the row that
    // plays, never the cell that showed it before.
    if (record && record == selectedRecord_) {
        // A new cell now shows the playing record's row: the selection moves to that cell's
        // button, which shows stop while the recorder plays and ready otherwise.
        if (button != selectedButton_) {
            selectedButton_ = button;
            if (RecoderController::defaultRecoder()->isPlaying()) {
                button->imageStop();
            } else {
                button->imageReady();
            }
        }
    } else if (button == selectedButton_) {
        // This cell showed the playing row before and now shows another, so its button is stopped
        // and unselected; selectedRecord_ stays, so the row takes the selection back when it
        // reappears.
        button->stop();
        selectedButton_.reset();
    }
    return cell;
}

double MyRecordController::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                            const ui::IndexPath& /*indexPath*/) {
    return MyRecordView::cellHeight();
}

long MyRecordController::tableViewEditingStyleForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                const ui::IndexPath& /*indexPath*/) {
    return ui::UITableViewCellEditingStyleDelete;
}

void MyRecordController::playRecordAudio(AudioButton& button) {
    auto recoder = RecoderController::defaultRecoder();
    // The row that holds the button now: rows above it may have been deleted since it was shown.
    auto record = recordAtRow(rowOfButton(button).value_or(button.tag()));
    // A tap on another button stops the old one, moves the selection and stops any playback; a tap
    // on the selected button skips this and hands the same path to the recorder again.
    if (selectedButton_.get() != &button) {
        if (selectedButton_) selectedButton_->stop();
        selectedButton_ = std::static_pointer_cast<AudioButton>(button.shared_from_this());
        selectedRecord_ = record;
        if (recoder->isPlaying()) recoder->stopPlayer();
    }
    const RecordAbstract* item = recordedItem(record);
    const auto path = item ? NewsManager::recordPathForKey(item->playURL()) : std::nullopt;
    // With no recorded item or no file path the selection has still moved, but nothing plays.
    if (!path) return;
    recoder->startPlayerWithFilePath(*path);
}

void MyRecordController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                      long /*editingStyle*/,
                                                                      const ui::IndexPath& indexPath) {
    auto record = recordAtRow(indexPath.row);
    if (!record) return;
    // Deleting the selected recording clears the selection and stops the recorder before the file
    // goes.
    if (record == selectedRecord_) {
        if (selectedButton_) selectedButton_->stop();
        selectedButton_.reset();
        selectedRecord_.reset();
        auto recoder = RecoderController::defaultRecoder();
        if (recoder->isPlaying()) recoder->stopPlayer();
    }
    // The file first, then its row: a process that ends in between leaves a row without its file, which the
    // next launch drops, never a file that no row names and the dialogue screen would still offer. A file
    // already gone behind the app's back still lets the row go.
    if (const RecordAbstract* item = recordedItem(record)) NewsManager::deleteRecordFile(item->playURL());
    if (auto news = sharedNewsManager()) news->deleteRecordAbstract(record->abstract(), kRecordTypeMine);
    // The array is copied, the row erased and the copy stored before the table deletes the row, so
    // the table's count already matches; recordAtRow above proved the row in range.
    ns::Array rows = dataArray();
    rows.erase(rows.begin() + indexPath.row);
    setDataArray(std::move(rows));
    tableView.deleteRowsAtIndexPaths({indexPath}, ui::UITableViewRowAnimationNone);
    if (dataArray().empty()) showEmptyCover();
}

void MyRecordController::showEmptyCover() {
    if (auto cover = std::dynamic_pointer_cast<HXActivityIndicatorCovering>(coverView()))
        cover->stopAnimationWithRetryAction({}, {});
}
