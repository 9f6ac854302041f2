#pragma once
// The model's part of the launch: the archived items and channels, and the makers of the core's data and
// cache managers. The app delegate calls it once, before the core is first made.

void registerModel();
