#pragma once
// Share service type codes. Each code is one bit, but codes are never combined.

typedef int HXShareServiceType;

enum : int {
    HXShareServiceTypeWB = 1,
    HXShareServiceTypeWXSession = 2,
    HXShareServiceTypeWXTimeline = 4,
    HXShareServiceTypeQZone = 8,
    HXShareServiceTypeQQ = 16,
    HXShareServiceTypeTencentWB = 32,
    // No service of its own: the share edit screen alone.
    HXShareServiceTypeShareEdit = 1024,
};

// Buttons of the share board only; they never reach the engine.
enum : int {
    HXShareBoardButtonTypeEmail = 1000,
    HXShareBoardButtonTypeSaveToAlbum = 2000,
};
