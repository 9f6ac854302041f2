#pragma once
// NoticeDataSource: the data source of the notice list; every row is a notice row. Sequence as DataSource's.

#include "Model/NewsDataSource.h"

class NoticeDataSource : public NewsDataSource {
public:
    std::string className() const override { return "NoticeDataSource"; }
    std::string cellClassForAbstract(const AbstractPtr& abstract) const override;
};
