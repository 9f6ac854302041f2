#include "Audio/PlayerController.h"

#include "Foundation/NoDestructor.h"

const std::shared_ptr<PlayerController>& PlayerController::defaultPlayer() {
    static const ns::NoDestructor<std::shared_ptr<PlayerController>> player(
        std::make_shared<PlayerController>());
    return *player;
}
