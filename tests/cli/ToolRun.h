// Runs a command line through the shell and collects what it prints, as a person at a
// terminal would see it: the grid tool itself, and the outside programs that read the
// sheets it writes.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/ProgramCommand.h"

namespace clitest {

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output, and standard error when asked for
};

inline RunResult runCommand(const std::string& command) {
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, read);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The grid tool over the shipped catalogue, its standard error mixed into the output.
inline RunResult runTool(const std::string& arguments) {
    return runCommand(support::programCommandLine(WORDSEARCH_GRID_TOOL) + " --assets '" +
                      WORDSEARCH_ASSETS_DIR + "' " + arguments + " 2>&1");
}

}  // namespace clitest
