/*
 * Implements the ease-out curve, pinning t = 1 to exactly 1.
 */
#include "Utility/HXExponentialEaseOut.h"

#include <cmath>

float HXExponentialEaseOut(float t) {
    return t == 1.0f ? t : float(1.0 - std::pow(2.0, -10.0 * double(t)));
}
