#pragma once
// The audio library's part of the launch: the makers of the screens an item opens here (the music page and
// the dialogue study screen). The app delegate calls it once at launch.

void registerAudio();
