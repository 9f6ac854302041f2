#pragma once
// The walk's content steps, registered as app commands of the walk scripts:
//
//     app inline-video "media/a.mp4"   the first video row on screen whose picture shows asks its list to
//                                      play the address (relative to the API's base) in place, as a row of a
//                                      video item does when its picture is tapped

void registerContentScriptCommands();
