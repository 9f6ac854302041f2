#pragma once
// A notice of the notice centre (type code 13).

#include "Model/Abstract.h"

class NoticeAbstract : public Abstract {
public:
    std::string className() const override { return "NoticeAbstract"; }
};
