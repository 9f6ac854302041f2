#include "Content/NewsCellIMG.h"

CellDisplayInfoPtr NewsCellIMG::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    return textRowDisplayInfo("NewsCellIMG", abstract->title(), abstract->content());
}
