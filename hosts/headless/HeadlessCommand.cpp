// Parses the headless host's command lines with strict number checks: every argument
// must be a whole finite number token, and the argument count must match the command.
#include "HeadlessCommand.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace headless {
namespace {

// Turns one line of text into a Command in two stages. parseCommand splits the line into a name
// and arguments and looks the name up in a constant table, which gives the kind, the allowed
// argument count and the usage text. Once the count fits, fillArguments converts the arguments by
// kind and can index them without checking the count again. Counts and waits both end up as a
// number in steps, bounded by kMaxFrameCount.
struct Syntax {
    CommandKind kind;
    int minArgs;
    int maxArgs;
    const char* usage;
};

// Built at the first call and constant after it, so references into it stay valid. Both "ads"
// forms share the AdsReady row; fillArguments tells them apart and changes the kind for "ads
// places".
const std::map<std::string, Syntax>& syntaxTable() {
    static const std::map<std::string, Syntax> table = {
        {"down", {CommandKind::Down, 2, 2, "down x y"}},
        {"move", {CommandKind::Move, 2, 2, "move x y"}},
        {"up", {CommandKind::Up, 2, 2, "up x y"}},
        {"drag", {CommandKind::Drag, 4, 5, "drag x1 y1 x2 y2 [steps]"}},
        {"tap", {CommandKind::Tap, 2, 2, "tap x y"}},
        {"wait", {CommandKind::Wait, 1, 1, "wait seconds"}},
        {"frames", {CommandKind::Frames, 1, 1, "frames n"}},
        {"background", {CommandKind::Background, 0, 0, "background"}},
        {"foreground", {CommandKind::Foreground, 0, 0, "foreground"}},
        {"back", {CommandKind::Back, 0, 0, "back"}},
        {"shot", {CommandKind::Shot, 1, 1, "shot file.png"}},
        {"dump", {CommandKind::Dump, 0, 0, "dump"}},
        {"sounds", {CommandKind::Sounds, 0, 0, "sounds"}},
        {"ads", {CommandKind::AdsReady, 1, 2, "ads ready on|off | ads places"}},
        {"host-calls", {CommandKind::HostCalls, 0, 0, "host-calls"}},
        {"quit", {CommandKind::Quit, 0, 0, "quit"}},
        {"update-dir", {CommandKind::UpdateDir, 2, 4, "update-dir name server-url..."}},
        {"net-idle", {CommandKind::NetIdle, 0, 0, "net-idle"}},
    };
    return table;
}

// strtod reports overflow through errno but does not clear it on success, so it is cleared first.
// The end pointer must reach the token's end, which turns away "12abc", and isfinite turns away
// "inf" and "nan", which strtod accepts.
bool parseNumber(const std::string& token, double& value) {
    if (token.empty()) return false;
    const char* begin = token.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    return errno == 0 && end == begin + token.size() && std::isfinite(value);
}

// The value counts, not the spelling: "1e3" gives 1000 and "2.0" gives 2, while "2.5" fails. The
// range is tested before the cast, since converting a double that does not fit an int is
// undefined.
bool parseCount(const std::string& token, int& value) {
    double number = 0;
    if (!parseNumber(token, number) || number != std::floor(number)) return false;
    if (number < 0 || number > kMaxFrameCount) return false;
    value = static_cast<int>(number);
    return true;
}

// Every character the word splitting (operator>> in the C locale) treats as a
// separator, so the command name, its arguments and the rest of the line agree.
constexpr const char* kWhitespace = " \t\r\n\f\v";

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(kWhitespace);
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

// Coordinates the command does not have stay 0, so a tap leaves x2 and y2 at 0, and a drag's fifth
// argument is left to the caller. Nothing is stored in out until the given coordinates have
// passed.
bool parsePoints(const std::vector<std::string>& args, Command& out) {
    double values[4] = {0, 0, 0, 0};
    const size_t pointArgs = std::min<size_t>(args.size(), 4);
    for (size_t i = 0; i < pointArgs; ++i) {
        // A coordinate must stay finite once narrowed to the float the host uses.
        if (!parseNumber(args[i], values[i]) || std::fabs(values[i]) > FLT_MAX) return false;
    }
    out.x1 = static_cast<float>(values[0]);
    out.y1 = static_cast<float>(values[1]);
    out.x2 = static_cast<float>(values[2]);
    out.y2 = static_cast<float>(values[3]);
    return true;
}

// Success means error is still empty at the end, so it must be empty on entry; run() passes a new
// string for each line.
bool fillArguments(const std::string& rest, const std::vector<std::string>& args,
                   const Syntax& syntax, Command& out, std::string& error) {
    switch (syntax.kind) {
        case CommandKind::Down:
        case CommandKind::Move:
        case CommandKind::Up:
        case CommandKind::Tap:
            if (!parsePoints(args, out)) error = "coordinates must be numbers";
            break;
        case CommandKind::Drag:
            if (!parsePoints(args, out)) {
                error = "coordinates must be numbers";
            } else if (args.size() == 5) {
                if (!parseCount(args[4], out.steps) || out.steps < 1) {
                    error =
                        "steps must be a whole number from 1 to " + std::to_string(kMaxFrameCount);
                }
            } else {
                out.steps = kDefaultDragSteps;
            }
            break;
        case CommandKind::Wait: {
            double seconds = 0;
            // The limit is checked in frames: 600 seconds make 36000 and pass, while 601 make
            // 36060 and are refused.
            if (!parseNumber(args[0], seconds) || seconds < 0 ||
                framesForSeconds(seconds) > kMaxFrameCount) {
                error = "seconds must be a number from 0 to " + std::to_string(kMaxFrameCount / 60);
            } else {
                out.steps = framesForSeconds(seconds);
            }
            break;
        }
        case CommandKind::Frames:
            if (!parseCount(args[0], out.steps)) {
                error = "n must be a whole number from 0 to " + std::to_string(kMaxFrameCount);
            }
            break;
        case CommandKind::AdsReady:
            if (args.size() == 1 && args[0] == "places") {
                out.kind = CommandKind::AdsPlaces;
            } else if (args.size() != 2 || args[0] != "ready" ||
                       (args[1] != "on" && args[1] != "off")) {
                error = "usage: ads ready on|off | ads places";
            } else {
                out.on = args[1] == "on";
            }
            break;
        case CommandKind::UpdateDir:
            out.path = args[0];
            out.urls.assign(args.begin() + 1, args.end());
            break;
        case CommandKind::Shot:
            // The file name is the rest of the line, so paths with spaces work.
            out.path = rest;
            break;
        default:
            break;
    }
    return error.empty();
}

}  // namespace

// The negated test sends NaN to 0 as well. 0.04 s is 2.4 frames and gives 2; 0.001 s rounds to 0
// and is raised to 1.
int framesForSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    // Capped before multiplying, so lround's result fits an int; one past the limit is enough for
    // the wait command to refuse it.
    if (seconds > kMaxFrameCount) return kMaxFrameCount + 1;
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    return frames < 1 ? 1 : frames;
}

ParseResult parseCommand(const std::string& line, Command& out, std::string& error) {
    const std::string text = trim(line);
    if (text.empty() || text[0] == '#') return ParseResult::Empty;

    std::istringstream words(text);
    std::string name;
    words >> name;
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    const auto nameEnd = text.find_first_of(kWhitespace);
    const std::string rest = nameEnd == std::string::npos ? "" : trim(text.substr(nameEnd));

    const auto found = syntaxTable().find(name);
    if (found == syntaxTable().end()) {
        error = "unknown command '" + name + "'";
        return ParseResult::Error;
    }
    const Syntax& syntax = found->second;
    const int count = static_cast<int>(args.size());
    // "shot my game.png" has two words, over the row's maximum of one, yet passes; "shot" alone
    // still gets the usage text.
    const bool shotWithName = syntax.kind == CommandKind::Shot && !rest.empty();
    if (!shotWithName && (count < syntax.minArgs || count > syntax.maxArgs)) {
        error = std::string("usage: ") + syntax.usage;
        return ParseResult::Error;
    }

    // Cleared so nothing from an earlier command remains. The kind is set before fillArguments,
    // which may replace it.
    out = Command{};
    out.kind = syntax.kind;
    if (!fillArguments(rest, args, syntax, out, error)) {
        error = name + ": " + error;
        return ParseResult::Error;
    }
    return ParseResult::Ok;
}

}  // namespace headless
