#pragma once
// DialogueDisplayInfo: the heights of one dialogue row, measured once from the line's texts by
// DialogueView::heightInfoForAbstract and kept by the screen for as long as the row shows the same line.

#include <memory>

class DialogueDisplayInfo {
public:
    // The selected row: texts, margins and the 76-point button bar. An unselected row is 76 points shorter.
    double viewHeight = 0;
    double titleHeight = 0;
    double chTitleHeight = 0;
    double phoneticHeight = 0;
};

using DialogueDisplayInfoPtr = std::shared_ptr<DialogueDisplayInfo>;
