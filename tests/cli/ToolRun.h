// Runs the grid tool and the outside programs that read the sheets it writes, and
// collects what they print.
#pragma once

#include <string>

#include "support/ProgramCommand.h"
#include "support/ShellCommand.h"

namespace clitest {

using support::runCommand;
using support::RunResult;

// The grid tool over the shipped catalogue, its standard error mixed into the output.
inline RunResult runTool(const std::string& arguments) {
    return runCommand(support::programCommandLine(WORDSEARCH_GRID_TOOL) + " --assets '" +
                      WORDSEARCH_ASSETS_DIR + "' " + arguments + " 2>&1");
}

}  // namespace clitest
