#include "Content/NewsCellSubject.h"

CellDisplayInfoPtr NewsCellSubject::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    return textRowDisplayInfo("NewsCellSubject", abstract->title(), abstract->content());
}
