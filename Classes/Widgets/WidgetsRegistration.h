#pragma once
// The widgets' part of the launch: the makers of the widgets the shell and the data sources draw with (the
// alpha button, the blur, the loading cover, the data-error tip, the picture carousel), and the emptying of
// the pictures' memory cache that a full cache clear asks for. The app delegate calls it once at launch.

void registerWidgets();
