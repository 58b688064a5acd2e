// Parses the development server's command line. Options taking a value accept both
// "--name value" and "--name=value"; a repeated option keeps its last value.
#include "DevServerOptions.h"

#include "HostOptions.h"

#include <cstdlib>

namespace devserver {
namespace {

using hostcommon::isOption;
using hostcommon::takeValue;

// Accepting digits only keeps out the signs and leading spaces that strtol would allow, and five
// characters cannot overflow a long. "99999" passes this first test and fails the range check;
// "00080" gives 80. On failure port is left as it was.
bool parsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

bool parseDevServerOptions(const std::vector<std::string>& args, const DevServerOptions& defaults,
                           DevServerOptions& out, std::string& error) {
    // Work is done on a copy, so out changes only when the whole command line is good, and options
    // not given keep their defaults.
    DevServerOptions parsed = defaults;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after a help request, so a bad argument later on the line still
            // makes the call fail.
            parsed.showHelp = true;
        } else if (isOption(arg, "--port")) {
            // The index is handed over as well because in the form "--port 80" the value is the
            // next element of args.
            if (!takeValue(args, i, "--port", value, error)) return false;
            if (!parsePort(value, parsed.port)) {
                error = "--port wants a number from 0 to 65535, got '" + value + "'";
                return false;
            }
        } else if (isOption(arg, "--resources")) {
            if (!takeValue(args, i, "--resources", parsed.resourcesDir, error)) return false;
        } else if (isOption(arg, "--answers")) {
            if (!takeValue(args, i, "--answers", parsed.answersDir, error)) return false;
        } else if (isOption(arg, "--settings")) {
            // Only the path is stored; whether the file or the folders exist is not checked during
            // parsing.
            if (!takeValue(args, i, "--settings", parsed.settingsPath, error)) return false;
        } else if (isOption(arg, "--request-log")) {
            if (!takeValue(args, i, "--request-log", parsed.requestLogPath, error)) return false;
        } else {
            // Words without a leading dash end up here too, as there are no positional arguments.
            error = "unknown argument '" + arg + "'";
            return false;
        }
    }
    out = parsed;
    return true;
}

// The defaults are passed in rather than taken from the struct, whose folder and settings paths
// start out empty. The second line is indented by 28 spaces, the width of "usage:
// wordsearch-devserver ", so a change of program name must change it too.
std::string devServerUsage(const DevServerOptions& defaults) {
    return "usage: wordsearch-devserver [--port N] [--resources DIR] [--answers DIR]\n"
           "                            [--settings FILE] [--request-log FILE]\n"
           "  --port N             port on 127.0.0.1, 0 for a free one (default " +
           std::to_string(defaults.port) +
           ")\n"
           "  --resources DIR      resource tree served under /newslots/ (default " +
           defaults.resourcesDir +
           ")\n"
           "  --answers DIR        one JSON answer per request script (default " +
           defaults.answersDir +
           ")\n"
           "  --settings FILE      deployment settings holding the protocol keys (default " +
           defaults.settingsPath +
           ")\n"
           "  --request-log FILE   appends one JSON line per request received\n";
}

}  // namespace devserver
