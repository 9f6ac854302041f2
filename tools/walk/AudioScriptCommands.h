#pragma once
// The walk's audio steps, registered as app commands of the walk scripts:
//
//     app my-music                     the my-music list pushed on the screen on top of the main stack, as
//                                      the personal centre opens it

void registerAudioScriptCommands();
