#pragma once
// The host's walk scripts: one command per line, run against the real app on the real clock.
//
//     # a comment (also after a command)
//     tap 160 300                 a touch down and up at a screen point
//     tap "学习"                   the centre of the visible view showing that text (or image name)
//     drag 300 400 40 400 [0.3]   from one point to another over the seconds given, then lift
//     swipe-back [Y]              a drag from the left edge rightwards (at height Y, default mid-screen)
//     wait 1.5                    lets the app run that long
//     wait-for "text" [10]        runs the app until a visible view shows the text (timeout in seconds)
//     snapshot NAME               the screen as NN-NAME.png, NN counting from 01
//     dump NAME                   the view tree as text beside the latest snapshot
//     play "media/a.mp3" [30]     plays an address (relative to the API's base) through the URL player to
//                                 its end (timeout in seconds); with the file output, the index links it
//     type "text"                 types the text into the input that has the keyboard
//     return                      presses the keyboard's return key
//     alert "title"               taps the button of that title on the alert showing
//     sheet "title"               chooses the button of that title on the action sheet showing
//     pick-image                  the image picker showing picks the settings' sample picture
//     show "name"                 the component of that name in a plain window, where the running binary
//     hosts
//                                 components (the demo's gallery walk); elsewhere a problem
//
// Texts are in double quotes, with \" and \\ inside them. Names are plain tokens (letters, digits, '_',
// '-', '.', not starting with '.'), so a script never writes outside the output folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Render/Geometry.h"

namespace host {

struct ScriptCommand {
    enum class Kind {
        Tap,
        TapText,
        Drag,
        SwipeBack,
        Wait,
        WaitFor,
        Snapshot,
        Dump,
        Play,
        Type,
        AlertButton,
        SheetButton,
        PickImage,
        Return,
        Show
    };

    Kind kind = Kind::Wait;
    int line = 0;  // 1-based line of the script
    std::string
        text;        // Snapshot, Dump: the name; Play: the address; the commands that take a "text": the text
    ui::Point from;  // Tap: the point; Drag: the start
    ui::Point to;    // Drag: the end
    double seconds = 0;       // Drag: duration; Wait: time; WaitFor, Play: timeout
    std::optional<double> y;  // SwipeBack: the height of the drag, when given
};

struct ScriptProblem {
    int line = 0;  // 0: not tied to a line
    std::string message;

    // "line 7: message", or the message alone.
    std::string description() const;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::vector<ScriptProblem> problems;  // lines that could not be read; the others still run
};

inline constexpr double kDefaultDragSeconds = 0.3;
inline constexpr double kDefaultWaitForSeconds = 10;
inline constexpr double kDefaultPlaySeconds = 30;

ParsedScript parseScript(std::string_view text);

// Whether `name` may name an output file: 1 to 64 letters, digits, '_', '-' or '.', not starting with '.'.
bool isPlainName(std::string_view name);

}  // namespace host
