// Runs a command line through the shell and collects what it prints on standard output,
// as a person at a terminal would see it; a command that wants its standard error too
// ends with "2>&1". Shared by the tests that start the hosts, the tools and the outside
// programs that read what they write.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace support {

struct RunResult {
    int exitCode = -1;  // -1 when the shell could not start or the command was killed
    std::string output;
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

}  // namespace support
