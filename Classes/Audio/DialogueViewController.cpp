#include "Audio/DialogueViewController.h"

#include "Content/NewsPageParts.h"
#include "Core/CoreDunMar.h"
#include "Foundation/Object.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Shell/HXSetNavigationTitle.h"

namespace {

constexpr double kRecordSide = 60;
constexpr double kPlaySide = 40;
// The badge tells the user the recording is long enough to keep.
constexpr double kDoneBadgeAfter = 4.0;

}  // namespace

DialogueViewController::~DialogueViewController() {
    if (observer_) ns::NotificationCenter::defaultCenter().removeObserver(observer_);
    if (!recordButton_) return;
    // The recorder outlives the screen: it lets the screen go and stops what it did for it.
    auto recoder = RecoderController::defaultRecoder();
    recoder->setDelegate({});
    if (recoder->isRecoding()) recoder->stopRecoder();
    recoder->stopPlayer();
}

void DialogueViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    NewsPageParts::addBackButton(*this);
    HXSetNavigationTitle(subjectAbstract_ ? subjectAbstract_->title().value_or("") : "", *this);
    linesLabel_ = NewsPageParts::addBodyLabel(*this, "");
    showLines();

    const ui::Rect bounds = view()->bounds();
    recordButton_ = std::make_shared<RecordButton>(ui::Rect{(bounds.size.width - kRecordSide) / 2,
                                                            bounds.size.height - kRecordSide - 30,
                                                            kRecordSide, kRecordSide});
    ownPlayButton_ = std::make_shared<AudioButton>(
        ui::Rect{recordButton_->frame().origin.x + kRecordSide + 30,
                 recordButton_->frame().origin.y + (kRecordSide - kPlaySide) / 2, kPlaySide, kPlaySide});
    ownPlayButton_->setAlpha(0.8);
    std::weak_ptr<DialogueViewController> screen =
        std::static_pointer_cast<DialogueViewController>(shared_from_this());
    recordButton_->addTarget(
        std::weak_ptr<const void>(screen), "toggleRecording",
        [screen](ui::Control&, ui::Event*) {
            if (auto self = screen.lock()) self->toggleRecording();
        },
        ui::UIControlEventTouchUpInside);
    ownPlayButton_->addTarget(
        std::weak_ptr<const void>(screen), "playRecord",
        [screen](ui::Control&, ui::Event*) {
            auto self = screen.lock();
            const auto path = self ? self->recordPath() : std::nullopt;
            if (path) RecoderController::defaultRecoder()->startPlayerWithFilePath(*path);
        },
        ui::UIControlEventTouchUpInside);
    view()->addSubview(recordButton_);
    view()->addSubview(ownPlayButton_);
    RecoderController::defaultRecoder()->setDelegate(std::shared_ptr<RecoderDelegate>(screen.lock(), this));
    if (!subjectAbstract_) return;

    std::weak_ptr<DialogueViewController> weak =
        std::static_pointer_cast<DialogueViewController>(shared_from_this());
    observer_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        kGetRecordAbstractsList_Notification, nullptr, nullptr, [weak](const ns::Notification& notification) {
            if (auto self = weak.lock()) self->receiveRecordAbstracts(notification);
        });
    if (auto manager = newsManagerOf(*CoreDunMar::sharedCore()))
        manager->getRecordAbstractsWithSubject(subjectAbstract_);
}

void DialogueViewController::receiveRecordAbstracts(const ns::Notification& notification) {
    const ns::Dictionary& info = notification.userInfo;
    auto subject = info[futherKey_SubjectAbstract].objectAs<Abstract>();
    if (!subject || !subjectAbstract_ || !subject->isEqual(subjectAbstract_.get())) return;
    if (info[receive_result].text() != data_correct) return;
    lines_.clear();
    if (const ns::Array* list = info[futherKey_AbstractsList].array()) {
        for (const ns::Value& value : *list)
            if (auto line = value.objectAs<RecordAbstract>()) lines_.push_back(std::move(line));
    }
    showLines();
}

void DialogueViewController::showLines() {
    if (!linesLabel_) return;
    // The item's Chinese text first, then each line of the dialogue.
    std::string text = subjectAbstract_ ? subjectAbstract_->content().value_or("") : "";
    for (const auto& line : lines_) {
        if (!text.empty()) text += "\n";
        text += line->title().value_or("");
        if (line->content() && !line->content()->empty()) text += "  " + *line->content();
    }
    NewsPageParts::setBodyText(*this, *linesLabel_, text);
}

void DialogueViewController::toggleRecording() {
    auto recoder = RecoderController::defaultRecoder();
    if (recoder->isRecoding())
        recoder->stopRecoder();
    else
        recoder->startRecoderWithInfo();
}

std::optional<std::string> DialogueViewController::recordPath() {
    if (lines_.empty()) return std::nullopt;
    return NewsManager::recordPathForKey(lines_.front()->playURL());
}

std::shared_ptr<RecordAbstract> DialogueViewController::recordAbstract() {
    return lines_.empty() ? nullptr : lines_.front();
}

void DialogueViewController::recoderSuccessfullyStarted(bool started) {
    if (!started || !recordButton_) return;
    recordButton_->setImageName("dialogue_pause");
    recordButton_->setNeedsDisplay();
    recordButton_->showDoneTextAfterDelay(kDoneBadgeAfter);
}

void DialogueViewController::recoderSuccessfullyFinished(bool /*finished*/) {
    if (recordButton_) recordButton_->stop();
}

float DialogueViewController::recorderTime(float /*seconds*/, float pitch) {
    if (recordButton_) recordButton_->setProgress(pitch);
    return 0;
}
