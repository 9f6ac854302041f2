/*
 * Runs the utility library's launch step, which installs the toolbar background drawing.
 */
#include "Utility/UtilityRegistration.h"

#include "Utility/UIToolbarBackground.h"

void registerUtility() {
    UIToolbarBackground::installDrawing();
}
