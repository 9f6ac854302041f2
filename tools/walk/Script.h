#pragma once
// The walk scripts: one command per line, run against the real app on the real clock.
//
//     # a comment (also after a command)
//     tap 160 300                 a touch down and up at a screen point
//     tap "学习"                   the centre of the visible view showing that text (or image name), once
//                                 one shows it (a screen still loading), for at most 10 s
//     drag 300 400 40 400 [0.3] [still]
//                                 from one point to another over the seconds given, then lift; `still`:
//                                 the finger rests before it lifts, so nothing scrolls on by momentum
//     swipe-back [Y]              a drag from the left edge rightwards (at height Y, default mid-screen)
//     wait 1.5                    lets the app run that long
//     wait-for "text" [10]        runs the app until a visible view shows the text (timeout in seconds)
//     wait-gone "text" [10]       runs the app until no visible view shows the text (timeout in seconds)
//     snapshot NAME [live] ["text" ...]
//                                 the screen as NN-NAME.png, NN counting from 01, once a visible view shows
//                                 each text (or image name) given: the state the snapshot is named for (for
//                                 at most 10 s; one missing is a problem of that snapshot). `live`: the
//                                 picture follows the real clock (a play time, a level), so it differs from
//                                 run to run
//     dump NAME                   the view tree as text beside the latest snapshot
//     play "media/a.mp3" [30]     plays an address (relative to the API's base) through the URL player to
//                                 its end (timeout in seconds); with the file output, the index links it
//     request "demo-control/x"    a GET of the address (relative to the API's base) that must succeed: how
//                                 the walk tells the server the moment a scripted reply is meant for
//     type "text"                 types the text into the input that has the keyboard
//     return                      presses the keyboard's return key
//     alert "title"               taps the button of that title on the alert showing
//     sheet "title"               chooses the button of that title on the action sheet showing
//     pick-image                  the image picker showing picks the settings' sample picture
//     app NAME ["text" ...]       a command the walk program registered under NAME (see ScriptRunner.h),
//                                 with its texts
//     network off|on              the reachability the app sees: no network, or back to the settings' own
//     link "text"                 follows the link of that text in the visible web page showing it
//     show "name"                 the component of that name in a plain window, where the running binary
//                                 hosts components (the demo's gallery walk); elsewhere a problem
//
// Texts are in double quotes, with \" and \\ inside them. Names are plain tokens (letters, digits, '_',
// '-', '.', not starting with '.'), so a script never writes outside the output folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Render/Geometry.h"

namespace walk {

struct ScriptCommand {
    enum class Kind {
        Tap,
        TapText,
        Drag,
        SwipeBack,
        Wait,
        WaitFor,
        WaitGone,
        Snapshot,
        Dump,
        Play,
        Type,
        AlertButton,
        SheetButton,
        PickImage,
        Return,
        App,
        Network,
        Link,
        Show,
        Request
    };

    Kind kind = Kind::Wait;
    int line = 0;  // 1-based line of the script
    // Snapshot, Dump: the name; Play, Request: the address; the commands that take a "text": the text
    std::string text;
    ui::Point from;  // Tap: the point; Drag: the start
    ui::Point to;    // Drag: the end
    // Drag: duration; Wait: time; TapText, WaitFor, WaitGone, Play, Request, Snapshot: timeout
    double seconds = 0;
    std::optional<double> y;  // SwipeBack: the height of the drag, when given
    // App: the texts after the command's name (the name is in `text`); Snapshot: what must show
    std::vector<std::string> texts;
    bool on = true;      // Network: reachable (the settings' source) or not
    bool live = false;   // Snapshot: the picture follows the real clock
    bool still = false;  // Drag: the finger rests before it lifts
};

struct ScriptProblem {
    int line = 0;  // 0: not tied to a line
    std::string message;
    // The snapshot the problem shows in (its check failed, or a step before it failed): its number; 0 for
    // none (the script's own problems, or a problem after the last snapshot).
    int snapshot = 0;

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
inline constexpr double kDefaultTapTextSeconds = 10;
inline constexpr double kDefaultSnapshotCheckSeconds = 10;
inline constexpr double kDefaultRequestSeconds = 10;

ParsedScript parseScript(std::string_view text);

// Whether `name` may name an output file: 1 to 64 letters, digits, '_', '-' or '.', not starting with '.'.
bool isPlainName(std::string_view name);

}  // namespace walk
