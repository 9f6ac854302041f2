#include "Content/NewsCellVideo.h"

CellDisplayInfoPtr NewsCellVideo::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    return textRowDisplayInfo("NewsCellVideo", abstract->title(),
                              abstract->source() ? abstract->source() : abstract->publicDate());
}
