#pragma once
// An article; the type-code factory's item for every code without a class of its own.

#include "Model/Abstract.h"

class NewsAbstract : public Abstract {
public:
    std::string className() const override { return "NewsAbstract"; }
};
