// The loopback HTTP/1.1 server: POSIX sockets on 127.0.0.1, a thread per connection, a
// self-pipe that wakes every blocked poll at stop, and the request parsing its clients
// need (request line, headers, a Content-Length body, Expect: 100-continue). A request
// it cannot read (a malformed or oversized length) closes its connection unanswered.
#include "httpserver/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

constexpr size_t kMaxRequestBytes = size_t{16} << 20;

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool sendAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t sent = ::send(fd, data, length, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

bool sendAll(int fd, const std::string& data) {
    return sendAll(fd, data.data(), data.size());
}

const char* reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

std::string compress(const std::string& data, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A Content-Length value: decimal digits only, at most `limit`.
bool parseLength(const std::string& text, size_t limit, size_t& length) {
    if (text.empty() || text.size() > 12 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    length = static_cast<size_t>(std::strtoull(text.c_str(), nullptr, 10));
    return length <= limit;
}

}  // namespace

std::string gzipCompress(const std::string& data) {
    return compress(data, 15 + 16);
}

std::string deflateCompress(const std::string& data) {
    return compress(data, 15);
}

HttpReply HttpReply::text(int status, std::string body) {
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

HttpReply HttpReply::redirect(int status, const std::string& location) {
    HttpReply reply = text(status, "moved");
    reply.headers.emplace_back("Location", location);
    return reply;
}

HttpReply HttpReply::gzipped(const std::string& body) {
    HttpReply reply = text(200, gzipCompress(body));
    reply.headers.emplace_back("Content-Encoding", "gzip");
    return reply;
}

HttpReply HttpReply::deflated(const std::string& body) {
    HttpReply reply = text(200, deflateCompress(body));
    reply.headers.emplace_back("Content-Encoding", "deflate");
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer(int port) {
    if (port < 0 || port > 65535) {
        listenError_ = "port " + std::to_string(port) + " is not between 0 and 65535";
        return;
    }
    if (::pipe(wakePipe_) != 0 ||
        (listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) < 0) {
        listenError_ = std::strerror(errno);
        return;
    }
    // A server restarted on its port must not wait for the old connections' TIME_WAIT.
    const int reuse = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof(address);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenFd_, 128) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        listenError_ = std::strerror(errno);
        return;
    }
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stopping_ = true;
    if (wakePipe_[1] >= 0) {
        const char wake = 'x';
        (void)!::write(wakePipe_[1], &wake, 1);
    }
    if (acceptThread_.joinable()) acceptThread_.join();
    for (auto& connection : connections_) connection->thread.join();
    requestArrived_.notify_all();
    if (listenFd_ >= 0) ::close(listenFd_);
    for (int fd : wakePipe_) {
        if (fd >= 0) ::close(fd);
    }
}

void LoopbackHttpServer::route(const std::string& path, HttpRoute route) {
    std::lock_guard<std::mutex> guard(mutex_);
    routes_[path] = std::move(route);
}

void LoopbackHttpServer::route(const std::string& path, const HttpReply& fixed) {
    route(path, [fixed](const HttpRequest&) { return fixed; });
}

void LoopbackHttpServer::routePrefix(const std::string& prefix, HttpRoute route) {
    std::lock_guard<std::mutex> guard(mutex_);
    prefixRoutes_[prefix] = std::move(route);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::setRecording(bool on) {
    std::lock_guard<std::mutex> guard(mutex_);
    recording_ = on;
}

std::vector<HttpRequest> LoopbackHttpServer::requests() {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
}

size_t LoopbackHttpServer::requestCount() {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_.size();
}

void LoopbackHttpServer::waitForRequests(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Bounded, so a test of a broken client fails instead of hanging.
    requestArrived_.wait_for(lock, std::chrono::seconds(60),
                             [&] { return requests_.size() >= count || stopping_; });
}

bool LoopbackHttpServer::waitReadable(int fd, int timeoutMs) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, timeoutMs) <= 0) return false;
    return (fds[1].revents & POLLIN) == 0 && fds[0].revents != 0;
}

void LoopbackHttpServer::acceptLoop() {
    while (!stopping_) {
        if (!waitReadable(listenFd_, -1)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connectionsAccepted_;
        reapFinished();
        auto connection = std::make_unique<Connection>();
        Connection* raw = connection.get();
        connection->thread = std::thread([this, fd, raw] {
            serve(fd);
            ::close(fd);
            raw->done = true;
        });
        connections_.push_back(std::move(connection));
    }
}

void LoopbackHttpServer::reapFinished() {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

bool LoopbackHttpServer::readRequest(int fd, HttpRequest& request) {
    std::string data;
    size_t headerEnd = std::string::npos;
    char block[16384];
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxRequestBytes || !waitReadable(fd, -1)) return false;
        const ssize_t got = ::recv(fd, block, sizeof(block), 0);
        if (got <= 0) return false;
        data.append(block, static_cast<size_t>(got));
    }
    std::istringstream head(data.substr(0, headerEnd));
    std::string line;
    std::getline(head, line);
    std::istringstream requestLine(line);
    requestLine >> request.method >> request.path;
    request.path = request.path.substr(0, request.path.find('?'));
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers[lowerCase(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
    }
    size_t length = 0;
    const auto contentLength = request.headers.find("content-length");
    if (contentLength != request.headers.end() &&
        !parseLength(contentLength->second, kMaxRequestBytes, length)) {
        return false;
    }
    const auto expect = request.headers.find("expect");
    if (expect != request.headers.end() && lowerCase(expect->second) == "100-continue") {
        if (!sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
    }
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length) {
        if (!waitReadable(fd, -1)) return false;
        const ssize_t got = ::recv(fd, block, sizeof(block), 0);
        if (got <= 0) return false;
        request.body.append(block, static_cast<size_t>(got));
    }
    request.body.resize(length);
    return true;
}

void LoopbackHttpServer::serve(int fd) {
    HttpRequest request;
    if (!readRequest(fd, request)) return;
    HttpRoute route;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (recording_) requests_.push_back(request);
        const auto found = routes_.find(request.path);
        if (found != routes_.end()) {
            route = found->second;
        } else {
            // The map is in ascending order, so the last match is the longest prefix.
            for (const auto& [prefix, prefixRoute] : prefixRoutes_) {
                if (request.path.compare(0, prefix.size(), prefix) == 0) route = prefixRoute;
            }
        }
    }
    requestArrived_.notify_all();
    const HttpReply reply = route ? route(request) : HttpReply::text(404, "no such route");
    sendReply(fd, reply);
}

void LoopbackHttpServer::sendReply(int fd, const HttpReply& reply) {
    using Delivery = HttpReply::Delivery;
    if (reply.delivery == Delivery::Stall) {
        // Until the client gives up (readable: it closed) or the server stops.
        waitReadable(fd, -1);
        return;
    }
    std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) + "\r\n";
    for (const auto& header : reply.headers) head += header.first + ": " + header.second + "\r\n";
    head +=
        "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!sendAll(fd, head)) return;
    switch (reply.delivery) {
        case Delivery::Whole:
            sendAll(fd, reply.body);
            break;
        case Delivery::Truncate:
            sendAll(fd, reply.body.data(), reply.body.size() / 2);
            break;
        case Delivery::Trickle:
            for (char byte : reply.body) {
                if (!sendAll(fd, &byte, 1)) return;
                // Returns early only when the client closed or the server stops.
                if (waitReadable(fd, reply.trickleIntervalMs) || stopping_) return;
            }
            break;
        case Delivery::Stall:
            break;
    }
    ::shutdown(fd, SHUT_WR);
}
