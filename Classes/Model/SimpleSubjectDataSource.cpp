/*
 * Gives every row of a subject list the "NewsCellSubject" cell display information.
 */
#include "Model/SimpleSubjectDataSource.h"

DataSourceDisplayInfoPtr SimpleSubjectDataSource::cellDisplayInfoForAbstract(
    const AbstractPtr& abstract) const {
    return DataSourceCells::cellDisplayInfo("NewsCellSubject", abstract);
}
