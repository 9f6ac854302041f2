/*
 * Stores the reader's playlist, index and essay list. On load it fills a white page with a back
 * button, puts the current essay's title in the bar and its content in a body label.
 */
#include "Content/ClassicArticleController.h"

#include "Content/NewsPageParts.h"
#include "Foundation/Object.h"
#include "Shell/HXSetNavigationTitle.h"

void ClassicArticleController::initPlayerViewController(const std::vector<TrackPtr>& tracks,
                                                        long currentTrackIndex) {
    tracks_ = tracks;
    currentIndex_ = currentTrackIndex;
}

AbstractPtr ClassicArticleController::currentAbstract() const {
    // Falls back to the tapped essay when the index is negative, past the end, or points at a null
    // entry. For example, index 3 in a two-item list gives classicAbstract_.
    if (currentIndex_ >= 0 && currentIndex_ < static_cast<long>(abstractList_.size()) &&
        abstractList_[currentIndex_])
        return abstractList_[currentIndex_];
    return classicAbstract_;
}

void ClassicArticleController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    NewsPageParts::addBackButton(*this);
    AbstractPtr essay = currentAbstract();
    // A missing essay or title shows an empty title rather than failing; the body label does the
    // same for missing content.
    HXSetNavigationTitle(essay ? essay->title().value_or("") : "", *this);
    textLabel_ = NewsPageParts::addBodyLabel(*this, essay ? essay->content().value_or("") : "");
}
