// The loopback HTTP/1.1 server over cpp-httplib: a pool of threads that counts the
// connections it is given, read and write time limits and a bounded request size, one
// handler for every method that looks the route up by the raw request target, and the
// fault deliveries (stall, trickle, truncate) as content providers. A request the
// library cannot read is answered by it with an error status and never routed.
#include "httpserver/LoopbackHttpServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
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

// The request as the routes see it, its body aside: the raw target without its query, the
// headers with lower-case names.
HttpRequest requestOf(const httplib::Request& in) {
    HttpRequest request;
    request.method = in.method;
    const std::string& target = in.target.empty() ? in.path : in.target;
    request.path = target.substr(0, target.find('?'));
    for (const auto& [name, value] : in.headers) request.headers[lowerCase(name)] = value;
    return request;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One segment's escapes decoded; false for a bad escape or a decoded "/" or NUL.
bool decodeSegment(const std::string& text, size_t begin, size_t end, std::string& out) {
    for (size_t i = begin; i < end; ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const int high = i + 1 < end ? hexDigit(text[i + 1]) : -1;
        const int low = i + 2 < end ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '/' || byte == '\0') return false;
        out += byte;
        i += 2;
    }
    return true;
}

}  // namespace

bool decodeTargetPath(const std::string& target, std::string& path) {
    std::string decoded;
    size_t begin = 0;
    for (;;) {
        const size_t slash = target.find('/', begin);
        const size_t end = slash == std::string::npos ? target.size() : slash;
        if (!decodeSegment(target, begin, end, decoded)) return false;
        if (slash == std::string::npos) break;
        decoded += '/';
        begin = slash + 1;
    }
    path.swap(decoded);
    return true;
}

// The library's thread pool, counting the connections handed to it: each accepted
// connection is one task.
class LoopbackHttpServer::CountingPool : public httplib::TaskQueue {
public:
    CountingPool(size_t threads, std::atomic<size_t>& count) : pool_(threads), count_(count) {}
    void enqueue(std::function<void()> task) override {
        ++count_;
        pool_.enqueue(std::move(task));
    }
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    std::atomic<size_t>& count_;
};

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
    configure();
    errno = 0;
    if (port == 0) {
        const int bound = server_->bind_to_any_port("127.0.0.1");
        if (bound > 0) port_ = bound;
    } else if (server_->bind_to_port("127.0.0.1", port)) {
        port_ = port;
    }
    if (port_ == 0) {
        listenError_ = errno != 0 ? std::strerror(errno) : "cannot listen on 127.0.0.1";
        server_ = nullptr;
        return;
    }
    listenThread_ = std::thread([this] { server_->listen_after_bind(); });
    // The library's stop() does nothing before its accept loop runs: wait for it, so a
    // server destroyed at once still stops.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    requestArrived_.notify_all();
    if (server_) server_->stop();
    if (listenThread_.joinable()) listenThread_.join();
}

void LoopbackHttpServer::configure() {
    server_ = std::make_unique<httplib::Server>();
    server_->new_task_queue = [this] { return new CountingPool(kThreads, connectionsAccepted_); };
    server_->set_read_timeout(kReadWriteTimeoutSeconds, 0);
    server_->set_write_timeout(kReadWriteTimeoutSeconds, 0);
    server_->set_keep_alive_max_count(1);
    server_->set_payload_max_length(kMaxRequestBytes);
    server_->set_socket_options([](int socket) {
        // Reused after a restart, but never shared with a server already on the port.
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    const auto serve = [this](const httplib::Request& in, std::string body,
                              httplib::Response& out) {
        HttpRequest request = requestOf(in);
        request.body = std::move(body);
        const HttpRoute route = take(request);
        respond(route ? route(request) : HttpReply::text(404, "no such route"), out);
    };
    const auto withoutBody = [serve](const httplib::Request& in, httplib::Response& out) {
        serve(in, in.body, out);
    };
    // Bodies are read here rather than by the library, which would parse (and bound) a
    // form-encoded body as form fields; the library still bounds the announced length.
    const auto withBody = [serve](const httplib::Request& in, httplib::Response& out,
                                  const httplib::ContentReader& reader) {
        std::string body;
        reader([&](const char* data, size_t length) {
            body.append(data, length);
            return body.size() <= kMaxRequestBytes;
        });
        serve(in, std::move(body), out);
    };
    const char* const everything = ".*";
    server_->Get(everything, withoutBody);
    server_->Delete(everything, withoutBody);
    server_->Options(everything, withoutBody);
    server_->Post(everything, withBody);
    server_->Put(everything, withBody);
    server_->Patch(everything, withBody);
}

HttpRoute LoopbackHttpServer::take(const HttpRequest& request) {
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
    return route;
}

bool LoopbackHttpServer::waitForStop(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto stopped = [&] { return stopping_.load(); };
    if (ms < 0) {
        stopped_.wait(lock, stopped);
    } else {
        stopped_.wait_for(lock, std::chrono::milliseconds(ms), stopped);
    }
    return stopping_;
}

void LoopbackHttpServer::respond(const HttpReply& reply, httplib::Response& out) {
    using Delivery = HttpReply::Delivery;
    if (reply.delivery == Delivery::Stall) {
        // Nothing until the server stops: the client gives up on its own time limit.
        waitForStop(-1);
        return;
    }
    out.status = reply.status;
    // Bytes as they are: a type the library would compress for the client is never set.
    std::string contentType = "application/octet-stream";
    for (const auto& [name, value] : reply.headers) {
        if (lowerCase(name) == "content-type") {
            contentType = value;
        } else {
            out.set_header(name, value);
        }
    }
    const std::string body = reply.body;
    switch (reply.delivery) {
        case Delivery::Whole:
            out.set_content(body, contentType);
            break;
        case Delivery::Truncate:
            // The whole length announced, half the bytes sent, then the connection cut.
            out.set_content_provider(body.size(), contentType,
                                     [body](size_t, size_t, httplib::DataSink& sink) {
                                         sink.write(body.data(), body.size() / 2);
                                         return false;
                                     });
            break;
        case Delivery::Trickle: {
            const int interval = reply.trickleIntervalMs;
            out.set_content_provider(
                body.size(), contentType,
                [this, body, interval](size_t offset, size_t, httplib::DataSink& sink) {
                    if (!sink.write(&body[offset], 1)) return false;
                    // A stop ends the trickle; the client leaving ends the next write.
                    return offset + 1 >= body.size() || !waitForStop(interval);
                });
            break;
        }
        case Delivery::Stall:
            break;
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
