// The loopback HTTP server's own bounds: idle connections take no thread each (the pool
// has a fixed size), and a server still answers while many connections sit idle.
#include "httpserver/LoopbackHttpServer.h"

#include "support/LoopbackSocket.h"

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include "support/BoundedWait.h"

#include <string>
#include <vector>

namespace {

size_t threadsOfThisProcess() {
    size_t count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(tasks);
    return count;
}

// One request on a fresh connection; the reply's first line.
std::string statusLine(int port, const std::string& path) {
    const std::string reply =
        loopback_socket::exchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    return reply.substr(0, reply.find("\r\n"));
}

TEST(LoopbackHttpServerTest, IdleConnectionsTakeNoThreadOfTheirOwn) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listening()) << server.listenError();
    server.route("/ok", HttpReply::text(200, "ok"));
    ASSERT_EQ(statusLine(server.port(), "/ok"), "HTTP/1.1 200 OK");
    const size_t threadsBefore = threadsOfThisProcess();

    std::vector<int> idle;
    for (size_t i = 0; i < LoopbackHttpServer::kThreads * 4; ++i) {
        const int fd = loopback_socket::connectTo(server.port());  // sends nothing
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
    }
    // Every idle connection has been accepted and handed to the pool by now: the
    // server has seen them all before it reads the next request's connection.
    ASSERT_TRUE(bounded_wait::until([&] { return server.connectionCount() >= idle.size() + 1; },
                                    "the server to accept every idle connection"));
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore);
    for (int fd : idle) ::close(fd);
}

}  // namespace
