#pragma once
// The walk's held touches, registered as app commands of the walk scripts, for what shows only while a
// finger stays down (a recording held by a long press):
//
//     app touch-down "x" "y"   a finger goes down at that screen point and stays there
//     app touch-up             the finger lifts where it went down

void registerTouchScriptCommands();
