#pragma once
// SimpleSubjectDataSource: the data source of the subject-article lists; every row is a subject row. Sequence
// as DataSource's.

#include "Model/DataSource.h"

class SimpleSubjectDataSource : public DataSource {
public:
    std::string className() const override { return "SimpleSubjectDataSource"; }
    DataSourceDisplayInfoPtr cellDisplayInfoForAbstract(const AbstractPtr& abstract) const override;
};
