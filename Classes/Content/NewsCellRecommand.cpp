/*
 * A null item yields no record; otherwise the shared text-row layout is built from the title and
 * source.
 */
#include "Content/NewsCellRecommand.h"

CellDisplayInfoPtr NewsCellRecommand::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    return textRowDisplayInfo("NewsCellRecommand", abstract->title(), abstract->source());
}
