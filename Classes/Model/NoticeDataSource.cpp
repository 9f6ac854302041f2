/*
 * Every notice row uses the NoticeCell cell class, whatever its item.
 */
#include "Model/NoticeDataSource.h"

std::string NoticeDataSource::cellClassForAbstract(const AbstractPtr& /*abstract*/) const {
    return "NoticeCell";
}
