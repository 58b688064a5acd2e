// The headless host's command language: one command per line, parsed into a value the
// host then carries out. Parsing is separate from running so bad input gets one clear
// "error:" answer before anything touches the engine.
#pragma once

#include <string>
#include <vector>

namespace headless {

enum class CommandKind {
    Down,        // down x y
    Move,        // move x y
    Up,          // up x y
    Drag,        // drag x1 y1 x2 y2 [steps]
    Tap,         // tap x y
    Wait,        // wait seconds (run frames of 1/60 s)
    Frames,      // frames n
    Background,  // background
    Foreground,  // foreground
    Back,        // back (the phone's back key)
    Shot,        // shot file.png
    Dump,        // dump
    Sounds,      // sounds
    AdsReady,    // ads ready on|off
    AdsPlaces,   // ads places
    HostCalls,   // host-calls
    UpdateDir,   // update-dir name server-url...
    NetIdle,     // net-idle
    Quit,        // quit
};

struct Command {
    CommandKind kind = CommandKind::Quit;
    // Point coordinates (origin bottom-left): x1 y1 for single points, x2 y2 for drags.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int steps = 0;                  // drag moves; frame count for wait and frames
    std::string path;               // shot target; update-dir: the directory
    std::vector<std::string> urls;  // update-dir: the resource servers
    bool on = false;                // ads ready: the switch
};

// Default number of moves in a drag when the line gives none.
constexpr int kDefaultDragSteps = 10;
// Upper bound for counts so a typo cannot hang the host for hours.
constexpr int kMaxFrameCount = 60 * 60 * 10;

enum class ParseResult { Ok, Empty, Error };

// Parses one line. Empty lines and lines starting with '#' yield Empty (no answer is
// due); a malformed line yields Error with a message for the "error:" answer.
ParseResult parseCommand(const std::string& line, Command& out, std::string& error);

// Frames needed to cover `seconds` at 60 frames per second (rounded to nearest, with a
// positive time always running at least one frame).
int framesForSeconds(double seconds);

}  // namespace headless
