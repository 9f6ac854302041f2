#pragma once
// MyMusicDataSource: the data source of the downloaded songs. Its rows are the channel lists' rows, and each
// can be deleted: the delete is passed on to the my-music screen, which removes the song. Main thread, as its
// base (checked in debug builds).

#include "Model/NewsDataSource.h"

class MyMusicDataSource : public NewsDataSource, public ui::TableViewEditingDataSource {
public:
    std::string className() const override { return "MyMusicDataSource"; }
    // tableView:editingStyleForRowAtIndexPath: — the delete style for every row.
    long tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) const;
    // Passed on unchanged to the screen when the row shows a row cell and the screen takes deletes; otherwise
    // nothing happens.
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& tableView, long editingStyle,
                                                      const ui::IndexPath& indexPath) override;
};
