#include "Content/NewsCellMusic.h"

#include "Model/RecordAbstract.h"

CellDisplayInfoPtr NewsCellMusic::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    auto song = std::dynamic_pointer_cast<RecordAbstract>(abstract);
    return textRowDisplayInfo("NewsCellMusic", abstract->title(), song ? song->author() : std::nullopt);
}
