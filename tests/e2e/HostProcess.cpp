// Child-process plumbing for the end-to-end tests (POSIX spawn and pipes).
#include "HostProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "support/ProgramCommand.h"

// Handed to the child at spawn, so a variable the test sets just before start() reaches it.
extern char** environ;

namespace e2etest {

HostProcess::~HostProcess() {
    // The guard matters: kill() with -1 would signal every process the user may signal. Waiting
    // afterwards leaves no zombie.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
}

bool HostProcess::start(const std::string& program, const std::vector<std::string>& args) {
    return spawn(support::programCommand(program, args));
}

bool HostProcess::startNative(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> command{program};
    command.insert(command.end(), args.begin(), args.end());
    return spawn(command);
}

// Connects the child's standard input and output to two pipes and keeps the other ends; standard
// error stays the test's own.
bool HostProcess::spawn(std::vector<std::string> command) {
    int input[2], output[2];
    if (pipe(input) != 0) return false;
    if (pipe(output) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // If the child kept the writing end of its own input, it would never see that input end.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);

    std::vector<char*> argv = support::argvOf(command);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With its copy of output[1] open, the parent would never read end of file after the child
    // exits.
    close(input[0]);
    close(output[1]);
    toChild_ = input[1];
    fromChild_ = output[0];
    // A failed spawn leaves the pid unspecified, and the other methods take a positive one for a
    // running child. The pipe ends are kept for the destructor to close.
    if (spawned != 0) pid_ = -1;
    return spawned == 0;
}

bool HostProcess::readLine(std::string& line, int timeoutSeconds) {
    const time_t deadline = time(nullptr) + timeoutSeconds;
    for (;;) {
        // One read may bring several lines; the rest wait in buffered_ for the next call. The
        // deadline covers the whole line, not each read.
        const auto newline = buffered_.find('\n');
        if (newline != std::string::npos) {
            line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return true;
        }
        const time_t left = deadline - time(nullptr);
        if (left <= 0) return false;
        pollfd wait{fromChild_, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left * 1000));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char chunk[65536];
        const ssize_t got = read(fromChild_, chunk, sizeof chunk);
        if (got <= 0) return false;
        buffered_.append(chunk, static_cast<size_t>(got));
    }
}

// Returns "" on any failure, including a timeout.
std::string HostProcess::ask(const std::string& command, int timeoutSeconds) {
    if (pid_ <= 0) return "";
    const std::string line = command + "\n";
    if (write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    std::string answer;
    return readLine(answer, timeoutSeconds) ? answer : "";
}

int HostProcess::finish(int timeoutSeconds) {
    if (pid_ <= 0) return -1;
    // Closing the input tells a child that reads commands to end. If it does not end in time, pid_
    // stays set and the destructor kills it.
    close(toChild_);
    toChild_ = -1;
    int status = 0;
    if (!waitForExit(timeoutSeconds, status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int HostProcess::signalAndWait(int signal, int timeoutSeconds) {
    if (pid_ <= 0) return 0;
    ::kill(pid_, signal);
    int status = 0;
    if (!waitForExit(timeoutSeconds, status)) return 0;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

bool HostProcess::waitForExit(int timeoutSeconds, int& status) {
    // Checks ten times a second, so 5 seconds means 50 tries.
    for (int waited = 0; waited < timeoutSeconds * 10; ++waited) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        usleep(100000);
    }
    return false;
}

void HostProcess::kill(int signal) {
    if (pid_ > 0) {
        ::kill(pid_, signal);
        // Waits without a limit, so the signal must be one that ends the child.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

}  // namespace e2etest
