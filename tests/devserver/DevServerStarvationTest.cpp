// The development server cannot be starved: with 500 connections sitting idle, 32 clients
// sending their headers a byte at a time, one client streaming header lines without end
// and one announcing a body of a gigabyte, a plain request is still answered at once, the
// flood and the huge body are cut off early, and the process's memory stays bounded.
#include "DevServer.h"

#include "net/HttpClient.h"
#include "runtime/DeploymentSettings.h"
#include "support/LoopbackSocket.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kSample = std::string(WORDSEARCH_SOURCE_DIR) + "/hosts/devserver/sample";

constexpr size_t kIdle = 500;
constexpr size_t kSlowloris = 32;

// Resident memory of this process, in bytes.
size_t residentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 6, "VmRSS:") == 0) return std::stoul(line.substr(6)) * 1024;
    }
    return 0;
}

// Room for both ends of every connection in this one process.
bool enoughDescriptors(size_t wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    if (limit.rlim_cur >= wanted) return true;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, wanted);
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= wanted;
}

// One request on a fresh connection and what came back before the server closed it, or
// before five seconds without a byte.
std::string exchangeBounded(int port, const std::string& request) {
    const int fd = loopback_socket::connectTo(port);
    if (fd < 0) return "";
    timeval limit{};
    limit.tv_sec = 5;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char block[4096];
    for (ssize_t got; (got = ::recv(fd, block, sizeof block, 0)) > 0;) {
        reply.append(block, static_cast<size_t>(got));
    }
    ::close(fd);
    return reply;
}

void sendText(int fd, const std::string& text) {
    (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

TEST(DevServerStarvationTest, ARequestIsServedWhileIdleSlowAndFloodingClientsHoldOn) {
    if (!enoughDescriptors(4 * (kIdle + kSlowloris) + 256)) {
        GTEST_SKIP() << "not enough file descriptors for " << kIdle << " idle connections";
    }
    TempDir temp;
    temp.write("tree/audio_ogg/a.ogg", "ogg bytes");
    DeploymentSettings settings;
    std::string error;
    ASSERT_TRUE(DeploymentSettings::loadFile(kSample + "/deployment.json", settings, error))
        << error;
    DeploymentSettings::install(settings);
    devserver::DevServerConfig config;
    config.resourcesDir = temp / "tree";
    config.answersDir = kSample + "/answers";
    config.requestLogPath = temp / "requests.log";
    config.printLine = [](const std::string&) {};
    devserver::DevServer server(config);
    ASSERT_TRUE(server.start(error)) << error;
    const int port = server.port();
    const std::string url = server.baseUrl() + "/newslots/audio_ogg/a.ogg";
    std::string body;
    ASSERT_TRUE(HttpClient::get(url, body, 10));
    const size_t memoryBefore = residentBytes();

    std::vector<int> idle, slow;
    for (size_t i = 0; i < kIdle; ++i) idle.push_back(loopback_socket::connectTo(port));
    for (size_t i = 0; i < kSlowloris; ++i) {
        slow.push_back(loopback_socket::connectTo(port));
        sendText(slow.back(), "GET /newslots/audio_ogg/a.ogg HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    for (int fd : idle) ASSERT_GE(fd, 0);
    for (int fd : slow) ASSERT_GE(fd, 0);
    std::atomic<bool> done{false};
    // The slow clients: one more header byte each, every 50 ms, never the end.
    std::thread slowloris([&] {
        while (!done) {
            for (int fd : slow) sendText(fd, "X");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // The flood: header lines as fast as the server takes them, until it hangs up.
    std::atomic<size_t> floodBytes{0};
    std::thread flood([&] {
        const int fd = loopback_socket::connectTo(port);
        sendText(fd, "GET / HTTP/1.1\r\n");
        const std::string line = "X-Flood: " + std::string(1000, 'f') + "\r\n";
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < giveUp) {
            const ssize_t sent = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
            if (sent <= 0) break;  // cut off
            floodBytes += static_cast<size_t>(sent);
        }
        ::close(fd);
    });
    // A body of a gigabyte announced: refused before it is sent.
    const std::string bigAnswer = exchangeBounded(
        port, "POST /newslots/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1073741824\r\n\r\n");
    EXPECT_EQ(bigAnswer.substr(0, 12), "HTTP/1.1 413") << bigAnswer;

    // A plain request while all of them hold on: its own time limit is five seconds,
    // where a server with a thread per connection would take minutes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto asked = std::chrono::steady_clock::now();
    body.clear();
    EXPECT_TRUE(HttpClient::get(url, body, 5));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_EQ(body, "ogg bytes");
    std::printf("served in %.3f s with %zu idle, %zu slow and one flooding client\n", seconds,
                kIdle, kSlowloris);

    flood.join();
    EXPECT_LT(floodBytes.load(), size_t{64} << 20) << "the flood was never cut off";
    done = true;
    slowloris.join();
    const size_t memoryAfter = residentBytes();
    EXPECT_LT(memoryAfter, memoryBefore + (size_t{64} << 20))
        << "grew from " << memoryBefore << " to " << memoryAfter << " bytes";
    for (int fd : idle) ::close(fd);
    for (int fd : slow) ::close(fd);
}

}  // namespace
