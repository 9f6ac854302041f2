#pragma once
// The share library's part of the launch: its archived classes (the share message and the services' user
// information), the image-cache lookup of share thumbnails and the controllers' rotation rule. The app
// delegate calls it once at launch.

void registerShare();
