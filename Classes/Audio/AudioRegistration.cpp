/*
 * Installs one maker for each of three setup types, each building a fresh screen when
 * AbstractScreens asks for one. The reader goes through ClassicArticleController::create so that
 * it also becomes the recorder's delegate; the other two screens are made directly.
 */
#include "Audio/AudioRegistration.h"

#include "Audio/ClassicArticleController.h"
#include "Audio/DialogueViewController.h"
#include "Audio/PlayerSuperViewController.h"
#include "Model/AbstractScreens.h"

void registerAudio() {
    AbstractScreens::maker<PlayerSuperViewControllerSetup>().install([] {
        return AbstractScreens::screenOf<PlayerSuperViewControllerSetup>(
            std::make_shared<PlayerSuperViewController>());
    });
    AbstractScreens::maker<ClassicArticleControllerSetup>().install([] {
        return AbstractScreens::screenOf<ClassicArticleControllerSetup>(ClassicArticleController::create());
    });
    AbstractScreens::maker<DialogueViewControllerSetup>().install([] {
        return AbstractScreens::screenOf<DialogueViewControllerSetup>(
            std::make_shared<DialogueViewController>());
    });
}
