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

TEST(LoopbackHttpServerTest, RequestsBeyondItsBoundsAreRefusedWithTheirStatus) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listening()) << server.listenError();
    server.route("/ok", HttpReply::text(200, "ok"));
    std::string manyLines;
    for (size_t i = 0; i <= LoopbackHttpServer::kMaxHeaderLines; ++i) {
        manyLines += "X-" + std::to_string(i) + ": y\r\n";
    }
    const std::string longLine = "X-Long: " + std::string(LoopbackHttpServer::kMaxHeaderBytes, 'l');
    struct Case {
        const char* name;
        std::string request;
        std::string statusLine;
    };
    const Case cases[] = {
        {"a plain request", "GET /ok HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK"},
        {"too many header lines", "GET /ok HTTP/1.1\r\n" + manyLines + "\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"a header block too long", "GET /ok HTTP/1.1\r\n" + longLine + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"a body too long, announced",
         "POST /ok HTTP/1.1\r\nContent-Length: " +
             std::to_string(LoopbackHttpServer::kMaxRequestBytes + 1) + "\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {"a body without its length", "POST /ok HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
         "HTTP/1.1 411 Length Required"},
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a header line without a name", "GET /ok HTTP/1.1\r\n: x\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        const std::string reply = loopback_socket::exchange(server.port(), c.request);
        EXPECT_EQ(reply.substr(0, reply.find("\r\n")), c.statusLine) << c.name;
    }
    // Only the plain request reached a route.
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
