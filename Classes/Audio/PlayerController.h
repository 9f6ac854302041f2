#pragma once
// PlayerController: a keeper of the music's play progress that no screen reads or writes. One for the
// process. Main thread.

#include <memory>
#include <string>

#include "Foundation/Object.h"

class PlayerController : public ns::Object {
public:
    static const std::shared_ptr<PlayerController>& defaultPlayer();
    std::string className() const override { return "PlayerController"; }

    float playProgress() const { return playProgress_; }
    void setPlayProgress(float progress) { playProgress_ = progress; }

private:
    float playProgress_ = 0;
};
