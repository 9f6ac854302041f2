#pragma once
// The content library's part of the launch: the makers of the list's table view the shell draws with and of
// the screens an item opens here (the article and simple browsers), and the route every opened item is
// pushed through (the shell's slide navigation). The app delegate calls it once at launch.

void registerContent();
