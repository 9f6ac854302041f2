#pragma once
// A classic essay of the study material, with its read-aloud audio.

#include "Model/RecordAbstract.h"

class ClassicAbstract : public RecordAbstract {
public:
    std::string className() const override { return "ClassicAbstract"; }
};
