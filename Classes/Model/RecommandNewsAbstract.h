#pragma once
// A recommended article (type code 1).

#include "Model/Abstract.h"

class RecommandNewsAbstract : public Abstract {
public:
    std::string className() const override { return "RecommandNewsAbstract"; }
};
