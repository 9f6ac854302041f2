#pragma once
// A study item (type code 9): a minority-language title and a Chinese content.

#include "Model/Abstract.h"

class SubjectAbstract : public Abstract {
public:
    std::string className() const override { return "SubjectAbstract"; }
};
