// The wordsearch-devserver program: it runs out of the box on the sample folder, prints
// the address it listens on and a line per request, keeps the request log in order,
// stops cleanly on SIGTERM or SIGINT and starts again on the same port at once, and
// refuses bad input with a message that names it.
#include "base/JsonText.h"
#include "net/HttpClient.h"
#include "support/ProgramCommand.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The program as a child process, its standard output and error on one pipe.
class DevServerProcess {
public:
    ~DevServerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }

    bool start(std::vector<std::string> args) {
        std::vector<std::string> command = support::programCommand(WORDSEARCH_DEVSERVER, args);
        std::vector<char*> argv = support::argvOf(command);
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        output_ = pipeFds[0];
        return failed == 0;
    }

    // The next line of output; false at the end of the output or after 60 seconds.
    bool readLine(std::string& line) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            const size_t end = buffered_.find('\n');
            if (end != std::string::npos) {
                line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return true;
            }
            pollfd fd{output_, POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || ::poll(&fd, 1, 1000) < 0) {
                return false;
            }
            if (fd.revents == 0) continue;
            char block[4096];
            const ssize_t got = ::read(output_, block, sizeof block);
            if (got <= 0) return false;
            buffered_.append(block, static_cast<size_t>(got));
        }
    }

    // The rest of the output, once the program has closed it.
    std::string rest() {
        std::string all, line;
        while (readLine(line)) all += line + "\n";
        return all + buffered_;
    }

    // The exit code, or -1 when a signal ended it.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void signal(int number) { ::kill(pid_, number); }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffered_;
};

const std::string kListening = "listening on http://127.0.0.1:";

// Starts the program and reads its address from the first line.
std::string startServer(DevServerProcess& server, const std::vector<std::string>& args) {
    if (!server.start(args)) return "";
    std::string line;
    if (!server.readLine(line) || line.compare(0, kListening.size(), kListening) != 0) {
        ADD_FAILURE() << "first line: " << line << server.rest();
        return "";
    }
    return line.substr(std::string("listening on ").size());
}

TEST(DevServerProgramTest, RunsOnTheSampleReportingEachRequestAndRestartsOnItsPort) {
    TempDir temp;
    DevServerProcess server;
    const std::string base =
        startServer(server, {"--port", "0", "--request-log", temp / "requests.log"});
    ASSERT_FALSE(base.empty());

    std::string body;
    ASSERT_TRUE(HttpClient::get(base + "/newslots/audio_ogg/files.md5", body, 10));
    EXPECT_EQ(body.compare(0, 24, "audio_ogg/btn-click.ogg\t"), 0) << body;
    EXPECT_FALSE(HttpClient::get(base + "/newslots/audio_ogg/none.ogg", body, 10));

    // The start-up report, then one line per request in order.
    std::vector<std::string> requestLines;
    std::string line;
    while (requestLines.size() < 2 && server.readLine(line)) {
        if (line[0] == '#') requestLines.push_back(line);
    }
    ASSERT_EQ(requestLines.size(), 2u);
    EXPECT_EQ(requestLines[0].find("#1 GET /newslots/audio_ogg/files.md5 200"), 0u);
    EXPECT_EQ(requestLines[1].find("#2 GET /newslots/audio_ogg/none.ogg 404"), 0u);

    std::ifstream log(temp / "requests.log");
    std::vector<Json::Value> entries;
    for (std::string text; std::getline(log, text);) {
        Json::Value entry;
        ASSERT_TRUE(parseJsonText(text, entry)) << text;
        entries.push_back(entry);
    }
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["resource"].asString(), "audio_ogg/files.md5");
    EXPECT_EQ(entries[1]["status"].asInt(), 404);

    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);

    // Back on the same port at once, though the connections it closed still linger.
    const std::string port = base.substr(base.rfind(':') + 1);
    DevServerProcess again;
    ASSERT_EQ(startServer(again, {"--port", port}), base);
    EXPECT_TRUE(HttpClient::get(base + "/newslots/audio_ogg/all.md5", body, 10));
    again.signal(SIGINT);
    EXPECT_EQ(again.wait(), 0);
}

TEST(DevServerProgramTest, BadInputStopsTheProgramWithAMessageNamingIt) {
    TempDir temp;
    temp.write("broken.json", "{ \"servers\": ");
    DevServerProcess running;
    const std::string base = startServer(running, {"--port", "0"});
    ASSERT_FALSE(base.empty());
    const std::string takenPort = base.substr(base.rfind(':') + 1);

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"--port", "70000"}, 2, "--port wants a number from 0 to 65535, got '70000'"},
        {{"--port", "-1"}, 2, "--port wants a number"},
        {{"--resources"}, 2, "--resources needs a value"},
        {{"--frobnicate"}, 2, "unknown argument '--frobnicate'"},
        {{"--port", "0", "--resources", temp / "none"}, 1, "resource tree '"},
        {{"--port", "0", "--answers", temp / "none"}, 1, "answers folder '"},
        {{"--settings", temp / "none.json"}, 1, "cannot be opened"},
        {{"--settings", temp / "broken.json"}, 1, "not valid JSON"},
        {{"--port", "0", "--request-log", temp / "no/such/dir/log"},
         1,
         "cannot write the request log"},
        {{"--port", takenPort}, 1, "cannot listen on 127.0.0.1:" + takenPort},
    };
    for (const Case& c : cases) {
        DevServerProcess server;
        ASSERT_TRUE(server.start(c.args));
        const std::string output = server.rest();
        EXPECT_EQ(server.wait(), c.exitCode) << output;
        EXPECT_EQ(output.rfind("wordsearch-devserver: ", 0), 0u) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    running.signal(SIGTERM);
    EXPECT_EQ(running.wait(), 0);
}

}  // namespace
