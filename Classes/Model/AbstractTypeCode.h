#pragma once
// The item class a type code selects, and an empty item of it: the data manager's factory
// (NewsManager::abstractClassType / createAbstractWithId forward here). The code is read as the platform's
// intValue reads text, so "04" is 4 and a text without leading digits is 0.
//
//   9 SubjectAbstract, 4 MusicAbstract, 10 DailyRecommandAbstract, 1 RecommandNewsAbstract, 13
//   NoticeAbstract, anything else (also none) NewsAbstract

#include <memory>
#include <optional>
#include <string>

#include "Model/Abstract.h"

namespace AbstractTypeCode {

std::string abstractClassType(const std::optional<std::string>& typeCode);
std::shared_ptr<Abstract> createAbstractWithId(const std::optional<std::string>& typeCode);

}  // namespace AbstractTypeCode
