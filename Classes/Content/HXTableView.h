#pragma once
// HXTableView: the list table of the screens. A pan on the table refuses to begin for a move that is mostly
// sideways, so that a sideways drag over a list goes to the navigation stack's swipe-back instead. Main
// thread.

#include "UIKit/TableView.h"

class HXTableView : public ui::TableView {
public:
    using ui::TableView::TableView;
    HXTableView() : ui::TableView(ui::Rect{}, ui::UITableViewStylePlain) {}
    std::string className() const override { return "HXTableView"; }

    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
};
