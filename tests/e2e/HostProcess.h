// A host program started as a child process with pipes on its standard input and
// output, so a test can talk to it a line at a time as a person at a terminal would.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2etest {

class HostProcess {
public:
    HostProcess() = default;
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Starts program, one of this build's, with args (under the build's emulator, if
    // any); its standard error goes to the test's.
    bool start(const std::string& program, const std::vector<std::string>& args);
    // Starts a program of the machine's own architecture, never under the emulator.
    bool startNative(const std::string& program, const std::vector<std::string>& args);
    // Sends one command line and returns the one answer line; "" when the host died or
    // gave no answer within timeoutSeconds.
    std::string ask(const std::string& command, int timeoutSeconds = 120);
    // Closes the host's input and waits for its exit code (-1 for a signal or time-out).
    int finish(int timeoutSeconds = 60);
    // Ends the host at once with the signal, as the system ends an app it needs the
    // memory of, and waits until it is gone.
    void kill(int signal);
    // Sends the signal and waits for the host to end; the signal that ended it, or 0 when
    // it exited by itself or did not end within timeoutSeconds.
    int signalAndWait(int signal, int timeoutSeconds = 60);

private:
    bool spawn(std::vector<std::string> command);
    bool readLine(std::string& line, int timeoutSeconds);
    bool waitForExit(int timeoutSeconds, int& status);

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffered_;
};

}  // namespace e2etest
