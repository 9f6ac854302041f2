/*
 * Sets the record's read flag from the core news manager's history, false without manager or item.
 */
#include "Content/CellDisplayInfo.h"

#include "Core/CoreDunMar.h"
#include "Model/NewsManager.h"

void CellDisplayInfo::updateHasReadStatus(const AbstractPtr& abstract) {
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    hasRead_ = manager && abstract && manager->isHaveReadWithArticleId(abstract->abstractId());
}
