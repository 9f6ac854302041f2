#include "Audio/DialogueViewController.h"

#include "Content/NewsPageParts.h"
#include "Core/CoreDunMar.h"
#include "Foundation/Object.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Shell/HXSetNavigationTitle.h"

DialogueViewController::~DialogueViewController() {
    if (observer_) ns::NotificationCenter::defaultCenter().removeObserver(observer_);
}

void DialogueViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    NewsPageParts::addBackButton(*this);
    HXSetNavigationTitle(subjectAbstract_ ? subjectAbstract_->title().value_or("") : "", *this);
    linesLabel_ = NewsPageParts::addBodyLabel(*this, "");
    showLines();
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
