#include "Content/NoticeCell.h"

CellDisplayInfoPtr NoticeCell::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    return textRowDisplayInfo("NoticeCell", abstract->title(), abstract->publicDate());
}
