#pragma once
// NewsDataSource: the data source of the channel lists. A song gets the music row, a daily recommendation the
// recommendation row, a study item the picture row, anything else the video row, tested in that order.
// Sequence as DataSource's: main thread, but the row choice runs on the data source's queue as well.

#include "Model/DataSource.h"

class NewsDataSource : public DataSource {
public:
    std::string className() const override { return "NewsDataSource"; }
    DataSourceDisplayInfoPtr cellDisplayInfoForAbstract(const AbstractPtr& abstract) const override;
    // The name of the cell class the item's row uses.
    virtual std::string cellClassForAbstract(const AbstractPtr& abstract) const;
};
