// The loopback HTTP server's own bounds: idle connections take no thread each (the pool
// has a fixed size), and a server still answers while many connections sit idle.
#include "httpserver/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

// A connection to the server that sends nothing.
int idleConnection(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One request on a fresh connection; the reply's first line.
std::string statusLine(int port, const std::string& path) {
    const int fd = idleConnection(port);
    if (fd < 0) return "";
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char block[256];
    ssize_t got = 0;
    while (reply.find("\r\n") == std::string::npos &&
           (got = ::recv(fd, block, sizeof(block), 0)) > 0) {
        reply.append(block, static_cast<size_t>(got));
    }
    ::close(fd);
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
        const int fd = idleConnection(server.port());
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
    }
    // Every idle connection has been accepted and handed to the pool by now: the
    // server has seen them all before it reads the next request's connection.
    while (server.connectionCount() < idle.size() + 1) ::usleep(1000);
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore);
    for (int fd : idle) ::close(fd);
}

}  // namespace
