#include "Audio/MyDownloadController.h"

#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Widgets/HXActivityIndicatorCoverView.h"

namespace {

constexpr const char* kMyDownloadTitle = "我的音频";

}  // namespace

MyDownloadController::MyDownloadController() {
    setTitle(kMyDownloadTitle);
    setIsAudioFromNet(false);
}

void MyDownloadController::viewDidLoad() {
    DialogueViewController::viewDidLoad();
    HXSetNavigationTitle(kMyDownloadTitle, *this);
    coverView()->textLabel()->setText(kMyDownloadEmptyText);
}

void MyDownloadController::addNotifications() {
    std::weak_ptr<MyDownloadController> weak = sharedAs<MyDownloadController>();
    observer() = ns::NotificationCenter::defaultCenter().observe(
        GetAbstractsListFromDownLoad_Notification, nullptr,
        ns::bindWeak(weak, &MyDownloadController::getAbstractsList_Notification));
}

void MyDownloadController::loadData() {
    if (auto news = sharedNewsManager()) news->getAllDialogueFromDownLoad();
}

void MyDownloadController::getAbstractsList_Notification(const ns::Notification& notification) {
    std::vector<std::shared_ptr<RecordAbstract>> lines;
    if (auto list = notification.object.objectAs<NewsManager::AbstractList>()) {
        for (const auto& item : *list)
            if (auto line = std::dynamic_pointer_cast<RecordAbstract>(item)) lines.push_back(std::move(line));
    }
    if (lines.empty()) return showEmptyCover();
    coverView()->stopAnimating();
    setDataArray(std::move(lines));
    setSelectedIndex(0);
    contentTableView()->reloadData();
    if (!footerView()) initFooterView();
}

void MyDownloadController::showEmptyCover() {
    coverView()->stopAnimationWithRetryAction(nullptr, {});
}

long MyDownloadController::tableViewEditingStyleForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                  const ui::IndexPath& /*indexPath*/) {
    return ui::UITableViewCellEditingStyleDelete;
}

void MyDownloadController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                        long /*editingStyle*/,
                                                                        const ui::IndexPath& indexPath) {
    const long row = indexPath.row;
    if (row < 0 || row >= static_cast<long>(dataArray().size())) return;
    const auto line = dataArray()[static_cast<std::size_t>(row)];
    if (row == selectedIndex()) {
        // Nothing may go on sounding or recording for a row that is gone: its own recording included.
        auto recoder = RecoderController::defaultRecoder();
        if (recoder->isRecoding()) recoder->stopRecoder();
        if (recoder->isPlaying()) recoder->stopPlayer();
        if (audioPlayer() && audioPlayer()->isPlaying()) audioPlayer()->stop();
        auto local = LocalAudioPlayer::defaultPlayer();
        if (local->isPlaying()) local->stopPlayer();
    }
    if (auto news = sharedNewsManager()) news->deleteDialogue(line);
    // A new list: the row layouts measured for the old rows go with it.
    auto lines = dataArray();
    lines.erase(lines.begin() + row);
    setDataArray(std::move(lines));
    tableView.deleteRowsAtIndexPaths({indexPath}, ui::UITableViewRowAnimationNone);
    // The rows that moved up keep the cells they had: shown again, each takes its own line's layout, and the
    // line now at the selection's row number shows the button bar.
    tableView.reloadData();
    if (!dataArray().empty()) return;
    showEmptyCover();
    if (footerView()) footerView()->removeFromSuperview();
}
