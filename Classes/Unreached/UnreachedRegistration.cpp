/*
 * Installs a handler into NewsBaseViewController's drawer-slide hook that slides the given drawer
 * right or left, animated as the caller asks.
 */
#include "Unreached/UnreachedRegistration.h"

#include "Content/NewsBaseViewController.h"
#include "Unreached/HXSlideController.h"

void registerUnreached() {
    NewsBaseViewController::drawerSlide().install(
        [](const std::shared_ptr<HXSlideController>& drawer, bool toRight, bool animated) {
            // A null drawer is ignored, so the hook can be asked to slide before any drawer
            // exists.
            if (!drawer) return;
            if (toRight)
                drawer->slideToRightAnimated(animated);
            else
                drawer->slideToLeftAnimated(animated);
        });
}
