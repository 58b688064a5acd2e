// Plain sockets to a server on 127.0.0.1, for tests that must send bytes exactly as
// given (an HTTP client would tidy a target) or hold a connection without a request.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace loopback_socket {

// A connected socket to 127.0.0.1:`port`, or -1.
inline int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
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

// Sends `request` on a fresh connection and returns every byte received until the
// server closes it ("" when it cannot connect).
inline std::string exchange(int port, const std::string& request) {
    const int fd = connectTo(port);
    if (fd < 0) return std::string();
    (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string data;
    char block[4096];
    for (ssize_t got; (got = ::recv(fd, block, sizeof block, 0)) > 0;) {
        data.append(block, static_cast<size_t>(got));
    }
    ::close(fd);
    return data;
}

}  // namespace loopback_socket
