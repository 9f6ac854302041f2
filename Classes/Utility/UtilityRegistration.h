#pragma once
// The utility library's part of the launch: the toolbars' background drawing. The app delegate calls it once
// at launch.

void registerUtility();
