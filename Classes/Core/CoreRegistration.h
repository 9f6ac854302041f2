#pragma once
// The core's part of the launch: its archived classes and the makers of the two managers it owns (the push
// and the platform record). The app delegate calls it once, before the core is first made.

void registerCore();
