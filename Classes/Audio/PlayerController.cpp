/*
 * Hands out the single process-wide PlayerController, made by the ProcessWide slot on first use.
 */
#include "Audio/PlayerController.h"

#include "Foundation/ProcessWide.h"

const std::shared_ptr<PlayerController>& PlayerController::defaultPlayer() {
    static ns::ProcessWide<std::shared_ptr<PlayerController>> player(
        "PlayerController::defaultPlayer", [] { return std::make_shared<PlayerController>(); });
    return player.slot();
}
