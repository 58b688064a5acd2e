// A small HTTP/1.1 server on 127.0.0.1 for tests, benchmarks and the development
// server: it listens on a free port (or the one asked for) and reads every connection's
// request on one event loop (epoll), so a connection that sends nothing, or sends its
// request a byte at a time, costs no thread: only a whole request goes to the pool of
// kThreads threads, which answers it from the routes registered by path, one request and
// one response per connection ("Connection: close"). What a client may send is bounded:
// the whole request within kRequestDeadlineSeconds of its connection, a header block of
// at most kMaxHeaderBytes in at most kMaxHeaderLines lines (431 otherwise), a body of at
// most kMaxRequestBytes announced by its Content-Length (413 at once, before any of it
// is read), at most kMaxConnections connections waiting for their request; buffers are
// freed as each connection ends. Beside whole bodies a route can stall after reading the
// request, trickle its body a byte at a time, or announce more bytes than it sends.
// Every request received is recorded for a test to inspect, unless recording is switched
// off. The destructor releases stalled connections and joins every thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct HttpReply {
    enum class Delivery {
        Whole,     // status, headers and body at once
        Stall,     // nothing at all, until the client leaves or the server stops
        Trickle,   // headers, then the body one byte per trickleIntervalMs
        Truncate,  // headers announcing the whole body, then only its first half
    };

    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Delivery delivery = Delivery::Whole;
    int trickleIntervalMs = 1000;

    static HttpReply text(int status, std::string body);
    static HttpReply redirect(int status, const std::string& location);
    // The body compressed as gzip or zlib "deflate", with its Content-Encoding header.
    static HttpReply gzipped(const std::string& body);
    static HttpReply deflated(const std::string& body);
};

using HttpRoute = std::function<HttpReply(const HttpRequest&)>;

// The path a request target names, its percent escapes decoded segment by segment: false
// for a "%" without two hexadecimal digits after it, or a segment that decodes to a "/" or
// a NUL (which would change where the path leads).
bool decodeTargetPath(const std::string& target, std::string& path);

// zlib compression: gzip framing or the zlib framing HTTP calls "deflate".
std::string gzipCompress(const std::string& data);
std::string deflateCompress(const std::string& data);

class LoopbackHttpServer {
public:
    // Requests answered at once; later whole requests wait in the pool's queue.
    static constexpr size_t kThreads = 16;
    // A response that takes no bytes for this long is given up.
    static constexpr int kReadWriteTimeoutSeconds = 10;
    // A connection's whole request must have arrived this long after it was accepted.
    static constexpr int kRequestDeadlineSeconds = 10;
    // Longest request body read.
    static constexpr size_t kMaxRequestBytes = size_t{16} << 20;
    // Bounds of the request line and headers together.
    static constexpr size_t kMaxHeaderBytes = size_t{64} << 10;
    static constexpr size_t kMaxHeaderLines = 100;
    // Connections still sending their request; one more is closed at once.
    static constexpr size_t kMaxConnections = 4096;

    // Listens on 127.0.0.1:`port`, or on a free port when `port` is 0.
    explicit LoopbackHttpServer(int port = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Answers requests for `path` (the request target without its query) with `route`;
    // unrouted paths get 404. May be called while the server runs.
    void route(const std::string& path, HttpRoute route);
    void route(const std::string& path, const HttpReply& fixed);
    // Answers every request whose path begins with `prefix` and has no route of its own;
    // of several matching prefixes the longest wins.
    void routePrefix(const std::string& prefix, HttpRoute route);

    // Whether the server is listening; if not, listenError() says why.
    bool listening() const { return port_ != 0; }
    const std::string& listenError() const { return listenError_; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>".
    std::string url(const std::string& path) const;

    // Off: requests are still routed but no longer kept, so a long-running server does
    // not grow (requests() and waitForRequests() then see none).
    void setRecording(bool on);
    std::vector<HttpRequest> requests();
    size_t requestCount();
    // Connections accepted so far (each carries at most one request).
    size_t connectionCount() const { return connectionsAccepted_; }
    // Blocks until at least `count` requests have been read (or the server stops, or a
    // minute has passed).
    void waitForRequests(size_t count);

private:
    struct Connection;
    struct Job {
        int fd;
        HttpRequest request;
    };

    // The event loop: accepts, reads requests within their bounds, hands whole ones over.
    void runLoop();
    void acceptAll();
    // Reads what arrived on `fd`; false when the connection is done with (closed or
    // handed over).
    bool readFrom(Connection& connection);
    // Parses the header block once it is whole; false when it refused the request.
    bool parseHead(Connection& connection, size_t headEnd);
    // Answers a request that broke a bound with `status`, then drops what still arrives
    // for a moment before closing, so a client still sending reads the answer.
    void refuseConnection(Connection& connection, int status);
    void closeExpired();
    // The pool's side: one whole request answered and its connection closed.
    void runWorker();
    void serve(Job& job);
    // The route for a request's path, or an empty one; records the request.
    HttpRoute take(const HttpRequest& request);
    // Writes a route's reply to the connection, its delivery included.
    void respond(int fd, const HttpRequest& request, const HttpReply& reply);
    // Blocks until the server stops, or `ms` milliseconds (less than 0: no limit) pass;
    // true when it stops.
    bool waitForStop(int ms);

    int port_ = 0;
    std::string listenError_;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> connectionsAccepted_{0};
    int listenFd_ = -1;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    std::thread loopThread_;
    std::vector<std::thread> workers_;
    std::map<int, std::unique_ptr<Connection>> connections_;  // the loop thread's only

    std::mutex jobsMutex_;
    std::condition_variable jobArrived_;
    std::vector<Job> jobs_;

    std::mutex mutex_;  // guards routes_, recording_, requests_ and the stop's wake-up
    std::condition_variable requestArrived_;
    std::condition_variable stopped_;
    std::map<std::string, HttpRoute> routes_;
    std::map<std::string, HttpRoute> prefixRoutes_;
    bool recording_ = true;
    std::vector<HttpRequest> requests_;
};
