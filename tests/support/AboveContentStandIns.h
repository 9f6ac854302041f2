#pragma once
// For a test program of a library above the content screens that links neither the audio library's screens
// nor the app delegate: the music page and the dialogue screen an item opens are not made (nothing opens),
// and nothing follows the first list screen's appearance (the delegate's update check).

#include "Content/NewsBaseViewController.h"
#include "Model/AbstractScreens.h"

namespace testing_support {

inline void installAboveContentStandIns() {
    AbstractScreens::maker<PlayerSuperViewControllerSetup>().install(
        [] { return AbstractScreens::Screen<PlayerSuperViewControllerSetup>(); });
    AbstractScreens::maker<DialogueViewControllerSetup>().install(
        [] { return AbstractScreens::Screen<DialogueViewControllerSetup>(); });
    NewsBaseViewController::mainViewAppeared().install([] {});
}

}  // namespace testing_support
