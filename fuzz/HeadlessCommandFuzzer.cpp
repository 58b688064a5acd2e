// The headless host's command lines: every line of the input is parsed as the host
// parses stdin or a script. An accepted command must carry only values the host can
// run: finite coordinates and counts within the host's bounds; a refused one must say
// why.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "HeadlessCommand.h"

namespace {

void checkCommand(const headless::Command& command) {
    FUZZ_CHECK(std::isfinite(command.x1) && std::isfinite(command.y1) &&
               std::isfinite(command.x2) && std::isfinite(command.y2));
    FUZZ_CHECK(command.steps >= 0 && command.steps <= headless::kMaxFrameCount);
    if (command.kind == headless::CommandKind::Drag) FUZZ_CHECK(command.steps >= 1);
    if (command.kind == headless::CommandKind::Shot) FUZZ_CHECK(!command.path.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        headless::Command command;
        std::string error;
        switch (headless::parseCommand(line, command, error)) {
            case headless::ParseResult::Ok:
                checkCommand(command);
                break;
            case headless::ParseResult::Error:
                FUZZ_CHECK(!error.empty());
                break;
            case headless::ParseResult::Empty:
                break;
        }
    }
    return 0;
}
