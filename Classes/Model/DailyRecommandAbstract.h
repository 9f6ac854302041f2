#pragma once
// A daily recommendation (type code 10); the news list gives it the recommendation row.

#include "Model/NewsAbstract.h"

class DailyRecommandAbstract : public NewsAbstract {
public:
    std::string className() const override { return "DailyRecommandAbstract"; }
};
