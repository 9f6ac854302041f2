#include "Model/NewsDataSource.h"

#include "Model/MusicAbstract.h"
#include "Model/SubjectAbstract.h"

std::string NewsDataSource::cellClassForAbstract(const AbstractPtr& abstract) const {
    // The song test comes first: a song marked as recommended still gets the music row.
    if (std::dynamic_pointer_cast<MusicAbstract>(abstract)) return "NewsCellMusic";
    if (abstract && abstract->isRecommand()) return "NewsCellRecommand";
    if (std::dynamic_pointer_cast<SubjectAbstract>(abstract)) return "NewsCellIMG";
    return "NewsCellVideo";
}

DataSourceDisplayInfoPtr NewsDataSource::cellDisplayInfoForAbstract(const AbstractPtr& abstract) const {
    return DataSourceCells::cellDisplayInfo(cellClassForAbstract(abstract), abstract);
}
