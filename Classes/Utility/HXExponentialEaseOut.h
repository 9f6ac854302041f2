#pragma once
// The easing of the views' move animation: leaves the start fast and settles on the end (half the way at
// t = 0.1, about 97 % at t = 0.5). Any thread.

// 1 - 2^(-10 t), in double precision; exactly 1 at t = 1, where the curve itself would still be 2^-10 short.
float HXExponentialEaseOut(float t);
