#pragma once
// The framework pieces' part of the launch: the drawer container's slide, which the list screens ask for from
// below. The app delegate calls it once at launch.

void registerUnreached();
