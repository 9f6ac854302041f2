/*
 * Offers the delete style on every row and forwards a committed delete to the owning screen. It
 * does so only when the row shows a row cell and the screen handles editing.
 */
#include "Model/MyMusicDataSource.h"

#include "Foundation/Thread.h"
#include "UIKit/TableViewCell.h"
#include "UIKit/ViewController.h"

long MyMusicDataSource::tableViewEditingStyleForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                               const ui::IndexPath& /*indexPath*/) const {
    return ui::UITableViewCellEditingStyleDelete;
}

void MyMusicDataSource::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                     long editingStyle,
                                                                     const ui::IndexPath& indexPath) {
    NS_ASSERT_MAIN_THREAD();
    // A null cell, or a cell that is not a row cell, fails the cast, and the delete is dropped
    // without reaching the screen.
    if (!std::dynamic_pointer_cast<DataSourceCell>(tableView.cellForRowAtIndexPath(indexPath))) return;
    auto screen = std::dynamic_pointer_cast<ui::TableViewEditingDataSource>(viewController());
    if (!screen) return;
    screen->tableViewCommitEditingStyleForRowAtIndexPath(tableView, editingStyle, indexPath);
}
