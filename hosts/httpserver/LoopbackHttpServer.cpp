// The loopback HTTP/1.1 server: one epoll loop that accepts connections and reads their
// requests within the bounds (deadline, header size and count, body size announced up
// front), a pool of threads that answers whole requests from the routes and closes each
// connection, and the fault deliveries (stall, trickle, truncate). A request that is not
// HTTP/1.x, or breaks a bound, is answered with an error status and never routed.
#include "httpserver/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// The cast to unsigned char matters: tolower is undefined for the negative values a plain char may
// hold for bytes above 127. Header names are stored in this form, so lookups such as
// "content-length" match whatever case the client used.
std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Compresses in a single deflate call. deflateBound gives the largest size the result can take, so
// Z_FINISH can finish in one go, and total_out then trims the string to the bytes written.
// windowBits also chooses the wrapper put around the data.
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

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One segment's escapes decoded; false for a bad escape or a decoded "/" or NUL.
bool decodeSegment(const std::string& text, size_t begin, size_t end, std::string& out) {
    // The end bound keeps an escape inside its own segment: for "%4" at the end of a segment, i +
    // 2 equals end, low becomes -1 and the segment is rejected. "%41" gives 4 * 16 + 1 = 65, the
    // letter A.
    for (size_t i = begin; i < end; ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const int high = i + 1 < end ? hexDigit(text[i + 1]) : -1;
        const int low = i + 2 < end ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        const char byte = static_cast<char>(high * 16 + low);
        // A decoded slash could no longer be told from a real separator, and a NUL would cut the
        // path short in any C file call.
        if (byte == '/' || byte == '\0') return false;
        out += byte;
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return true;
}

}  // namespace

// Splits at the slashes of the raw target first and decodes each piece on its own, so "/a%20b/c"
// becomes "/a b/c" with its separators where the client put them.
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
    // Reached only when each segment decoded, so the caller's path is unchanged when the result is
    // false.
    path.swap(decoded);
    return true;
}

std::string gzipCompress(const std::string& data) {
    // 15 is zlib's largest window, and adding 16 asks for a gzip header and trailer instead of
    // zlib's own.
    return compress(data, 15 + 16);
}

std::string deflateCompress(const std::string& data) {
    // Without the added 16 the data gets the zlib wrapper, which is what HTTP means by the
    // "deflate" coding, rather than a bare deflate stream.
    return compress(data, 15);
}

// Adds no Content-Type itself; respond falls back to plain bytes for a reply that has none.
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

// The body is stored already compressed, so the Content-Length that respond works out is the
// compressed size. The request's Accept-Encoding is not consulted.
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

namespace {

using SteadyClock = std::chrono::steady_clock;

// A status outside the table still gets a word, so the status line keeps its three parts: 418 goes
// out as "HTTP/1.1 418 Status".
const char* reasonOf(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Sends all of `data` on a blocking socket; false when the peer left or stopped taking.
bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer
        // into an error return; without it SIGPIPE could end the whole process.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        // Also the way out when the send timeout set in serve expires, which shows as -1 with
        // EAGAIN.
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// A short answer to a request that broke a bound, sent without waiting.
void sendRefusal(int fd, int status) {
    // Called on the loop thread, so it must not block: one slow client would hold up the reading
    // of the others. The result of the send is ignored because the connection is ending either
    // way.
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
                              "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)!::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// How long a refused connection is read and its bytes dropped before it is closed, so the
// refusal reaches a client still sending instead of being lost to a reset.
// A client that keeps sending past a refusal is cut off after this many bytes more.
constexpr auto kLingerAfterRefusal = std::chrono::seconds(1);
// 256 << 10 is 262144 bytes.
constexpr size_t kLingerBytes = size_t{256} << 10;

std::string trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

// One connection while its request arrives.
struct LoopbackHttpServer::Connection {
    // The struct has no destructor that closes this, so whoever erases a connection from the map
    // must first have closed the descriptor or handed it on.
    int fd = -1;
    // Set once at accept for the whole request and not extended by arriving bytes; only a refusal
    // replaces it.
    SteadyClock::time_point deadline;
    // Head and body together, as received; bodyStart and bodyLength are positions in it and count
    // only once headDone is set.
    std::string buffer;
    bool headDone = false;
    bool refused = false;  // answered; what still arrives is dropped
    size_t dropped = 0;
    size_t bodyStart = 0;
    size_t bodyLength = 0;
    HttpRequest request;
};

// Port 0 lets the system pick a free port, which getsockname then reads back. On failure the
// constructor returns normally with listenError_ set and no thread started, and the destructor
// copes with that half-built state.
LoopbackHttpServer::LoopbackHttpServer(int port) {
    // Checked before the cast to 16 bits below, which would wrap silently: 65616 would become port
    // 80.
    if (port < 0 || port > 65535) {
        listenError_ = "port " + std::to_string(port) + " is not between 0 and 65535";
        return;
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Reused after a restart, but never shared with a server already on the port.
    const int yes = 1;
    if (listenFd_ >= 0) ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof(address);
    // The chain stops at its first failing step, so errno still belongs to that step when the
    // message is made.
    if (listenFd_ < 0 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenFd_, SOMAXCONN) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Read before close, which may overwrite errno.
        listenError_ = std::strerror(errno);
        if (listenFd_ >= 0) ::close(listenFd_);
        // Keeps the destructor from closing the same number again, which by then may belong to
        // something else.
        listenFd_ = -1;
        return;
    }
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event listen{};
    listen.events = EPOLLIN;
    listen.data.fd = listenFd_;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = wakeFd_;
    if (epollFd_ < 0 || wakeFd_ < 0 ||
        ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listen) != 0 ||
        ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wake) != 0) {
        listenError_ = std::strerror(errno);
        return;
    }
    port_ = ntohs(address.sin_port);
    // Threads start last, once the descriptors they use are ready, so the early returns above
    // leave nothing to join.
    for (size_t i = 0; i < kThreads; ++i) workers_.emplace_back([this] { runWorker(); });
    loopThread_ = std::thread([this] { runLoop(); });
}

// The order matters: raise the flag and wake the waiters, join the loop so no new job can be
// queued, empty the queue, then wake and join the workers. Descriptors close last, when no thread
// can still use them. A worker in the middle of a route is waited for.
LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Set under the mutex although it is atomic: a thread in waitForStop that has just found
        // it false would otherwise go to sleep after the notification and miss it.
        stopping_ = true;
    }
    stopped_.notify_all();
    requestArrived_.notify_all();
    // Makes epoll_wait return now instead of at its 100 ms timeout.
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof(one));
    }
    if (loopThread_.joinable()) loopThread_.join();
    {
        // Taking this lock after stopping_ is set also closes a gap: a worker that checked its
        // condition too early is asleep by the time the lock is ours, so the notification below
        // reaches it.
        std::lock_guard<std::mutex> guard(jobsMutex_);
        // Whole requests no worker took: their connections end unanswered.
        for (Job& job : jobs_) ::close(job.fd);
        jobs_.clear();
    }
    jobArrived_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    // These clients were still sending their requests. The map needs no lock here, as the loop
    // thread has ended.
    for (auto& [fd, connection] : connections_) ::close(fd);
    connections_.clear();
    for (int fd : {listenFd_, epollFd_, wakeFd_}) {
        if (fd >= 0) ::close(fd);
    }
}

// Runs on one thread, the only one to touch connections_ until the destructor has joined it, which
// is why the map has no mutex.
void LoopbackHttpServer::runLoop() {
    epoll_event events[64];
    auto nextSweep = SteadyClock::now();
    while (!stopping_) {
        // The 100 ms limit lets deadlines be checked even when nothing arrives. On an error or an
        // interrupting signal count is -1 and the inner loop is skipped.
        const int count = ::epoll_wait(epollFd_, events, 64, 100);
        for (int i = 0; i < count && !stopping_; ++i) {
            const int fd = events[i].data.fd;
            // The wake descriptor only ends the wait; its counter is not read, and stopping_ is
            // what ends the loop.
            if (fd == wakeFd_) continue;
            if (fd == listenFd_) {
                acceptAll();
                continue;
            }
            auto found = connections_.find(fd);
            if (found == connections_.end()) continue;
            // False means the descriptor is already closed or now belongs to a worker, so the
            // entry is dropped without closing anything.
            if (!readFrom(*found->second)) connections_.erase(found);
        }
        // Sweeps at most about every 100 ms, so heavy traffic does not walk the whole map after
        // each wait. A connection may therefore outlive its deadline slightly.
        if (SteadyClock::now() >= nextSweep) {
            closeExpired();
            nextSweep = SteadyClock::now() + std::chrono::milliseconds(100);
        }
    }
}

void LoopbackHttpServer::acceptAll() {
    for (;;) {
        // Accepts until the queue is empty. Non-blocking sockets are needed because readFrom reads
        // until it is told nothing is left.
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // none left (or out of descriptors: the next event retries)
        ++connectionsAccepted_;
        // Over the limit a client is accepted and closed at once; left in the queue it would keep
        // the listening socket readable and the loop spinning. Connections already handed to
        // workers are not counted here.
        if (connections_.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->deadline = SteadyClock::now() + std::chrono::seconds(kRequestDeadlineSeconds);
        connections_[fd] = std::move(connection);
    }
}

void LoopbackHttpServer::closeExpired() {
    const auto now = SteadyClock::now();
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (it->second->deadline > now) {
            ++it;
            continue;
        }
        // Too slow to send its request, an idle or trickling client loses its place; a
        // refused one has had its time to read the refusal.
        if (!it->second->refused) sendRefusal(it->first, 408);
        ::close(it->first);
        // erase returns the next entry, which keeps the walk valid while entries go.
        it = connections_.erase(it);
    }
}

// Returns true while the loop should keep the connection, false once its descriptor is closed or
// queued as a job. Reads until the socket is empty, then checks whether the request is whole.
bool LoopbackHttpServer::readFrom(Connection& connection) {
    char block[16384];
    for (;;) {
        const ssize_t got = ::recv(connection.fd, block, sizeof block, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (got <= 0) {
            ::close(connection.fd);  // the client left (before its request was whole)
            return false;
        }
        // The bytes are read but not stored. Closing with unread data would reset the connection
        // and could destroy the refusal on its way to the client.
        if (connection.refused) {
            connection.dropped += static_cast<size_t>(got);
            if (connection.dropped <= kLingerBytes) continue;
            ::close(connection.fd);
            return false;
        }
        const size_t before = connection.buffer.size();
        connection.buffer.append(block, static_cast<size_t>(got));
        if (!connection.headDone) {
            // The blank line may be split between two reads, so the search backs up three bytes.
            // With 100 bytes held ending in "\r\n\r" and "\n" arriving next, it starts at 97 and
            // finds the end there.
            const size_t from = before >= 3 ? before - 3 : 0;
            const size_t headEnd = connection.buffer.find("\r\n\r\n", from);
            if (headEnd == std::string::npos) {
                if (connection.buffer.size() > kMaxHeaderBytes) {
                    refuseConnection(connection, 431);
                }
                continue;
            }
            // One read can bring up to 16384 bytes, so the end of the head may turn up beyond the
            // limit without the check above having seen it.
            if (headEnd + 4 > kMaxHeaderBytes) {
                refuseConnection(connection, 431);
                continue;
            }
            if (!parseHead(connection, headEnd)) continue;  // refused
        }
        // Each connection carries one request, so anything after the announced body is dropped,
        // which also bounds the buffer. With bodyStart 80, a length of 10 and 95 bytes held, it is
        // cut to 90.
        if (connection.buffer.size() - connection.bodyStart > connection.bodyLength) {
            connection.buffer.resize(connection.bodyStart + connection.bodyLength);
        }
    }
    if (connection.refused || !connection.headDone ||
        connection.buffer.size() < connection.bodyStart + connection.bodyLength) {
        return true;
    }
    // Whole: the pool answers it.
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, connection.fd, nullptr);
    // The descriptor passes to the job here. It has left epoll first, so the loop gets no more
    // events for a socket that a worker is using.
    Job job{connection.fd, std::move(connection.request)};
    job.request.body = connection.buffer.substr(connection.bodyStart, connection.bodyLength);
    {
        std::lock_guard<std::mutex> guard(jobsMutex_);
        jobs_.push_back(std::move(job));
    }
    jobArrived_.notify_one();
    // The descriptor is still open but no longer the loop's; the caller only erases the entry.
    return false;
}

// Answers, then closes only the sending side, so the client sees the end of the reply while its
// remaining bytes are still read and dropped. The buffer is emptied, so positions in it must not
// be used after this call.
void LoopbackHttpServer::refuseConnection(Connection& connection, int status) {
    sendRefusal(connection.fd, status);
    ::shutdown(connection.fd, SHUT_WR);
    connection.refused = true;
    std::string().swap(connection.buffer);  // its memory goes at once
    // From here closeExpired ends the connection, unless the client leaves or exceeds the byte
    // limit sooner.
    connection.deadline = SteadyClock::now() + kLingerAfterRefusal;
}

// headEnd is where the blank line begins. False means the connection has already been refused, and
// the caller must not answer it again.
bool LoopbackHttpServer::parseHead(Connection& connection, size_t headEnd) {
    const std::string head = connection.buffer.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    // The target is what lies between the first and the last space. A line with a single space has
    // both at the same place and is refused.
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.rfind(' ');
    if (space1 == std::string::npos || space2 == space1 ||
        requestLine.compare(space2 + 1, 7, "HTTP/1.") != 0) {
        refuseConnection(connection, 400);
        return false;
    }
    HttpRequest& request = connection.request;
    request.method = requestLine.substr(0, space1);
    const std::string target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    // The query is cut off: "/a/b?x=1" gives "/a/b". Escapes stay as sent, so routes are matched
    // against the raw text; decodeTargetPath is for those that need the decoded form.
    request.path = target.substr(0, target.find('?'));
    size_t lines = 0;
    // With no header lines lineEnd is already npos and the loop is skipped; otherwise it becomes
    // npos on the last line, which is still handled.
    while (lineEnd != std::string::npos) {
        const size_t begin = lineEnd + 2;
        lineEnd = head.find("\r\n", begin);
        const std::string line =
            head.substr(begin, lineEnd == std::string::npos ? std::string::npos : lineEnd - begin);
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        if (++lines > kMaxHeaderLines) {
            refuseConnection(connection, 431);
            return false;
        }
        if (colon == std::string::npos || colon == 0) {
            refuseConnection(connection, 400);
            return false;
        }
        // A repeated header keeps its last value.
        request.headers[lowerCase(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
    }
    if (request.headers.count("transfer-encoding") != 0) {
        refuseConnection(connection, 411);  // bodies come with their length
        return false;
    }
    size_t length = 0;
    const auto announced = request.headers.find("content-length");
    if (announced != request.headers.end()) {
        const std::string& text = announced->second;
        // Twelve digits at most fit easily in 64 bits, so stoull below cannot throw for range, and
        // the digit check rules out signs and blanks inside the number.
        if (text.empty() || text.size() > 12 ||
            text.find_first_not_of("0123456789") != std::string::npos) {
            refuseConnection(connection, 400);
            return false;
        }
        length = static_cast<size_t>(std::stoull(text));
    }
    if (length > kMaxRequestBytes) {
        refuseConnection(connection, 413);  // before a byte of it is read
        return false;
    }
    connection.headDone = true;
    // The 4 is the length of "\r\n\r\n": a head ending at 76 puts the body at 80.
    connection.bodyStart = headEnd + 4;
    connection.bodyLength = length;
    // The length has passed the limit above, so this reservation is bounded, and the body then
    // arrives without regrowing the buffer.
    connection.buffer.reserve(connection.bodyStart + length);
    const auto expect = request.headers.find("expect");
    // Such a client holds its body back until it gets this interim answer; without it the client
    // would wait and lose time against its deadline.
    if (length > 0 && expect != request.headers.end() &&
        lowerCase(expect->second) == "100-continue") {
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        (void)!::send(connection.fd, kContinue.data(), kContinue.size(),
                      MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    return true;
}

void LoopbackHttpServer::runWorker() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(jobsMutex_);
            jobArrived_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Waking with an empty queue can only mean a stop. Jobs still queued are taken even
            // then, until the destructor clears them.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.erase(jobs_.begin());
        }
        // Called with the queue unlocked, so a slow route does not keep other workers from their
        // jobs.
        serve(job);
    }
}

void LoopbackHttpServer::serve(Job& job) {
    const int flags = ::fcntl(job.fd, F_GETFL);
    // The socket was non-blocking for the loop. sendAll needs it blocking: otherwise a full send
    // buffer would look like a peer that stopped taking data.
    if (flags >= 0) ::fcntl(job.fd, F_SETFL, flags & ~O_NONBLOCK);
    timeval limit{};
    // The limit applies to each send, not to the reply as a whole.
    limit.tv_sec = kReadWriteTimeoutSeconds;
    ::setsockopt(job.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    // take returns a copy, so the route runs with no lock held and may itself call the server's
    // methods. An empty one means nothing matched.
    const HttpRoute route = take(job.request);
    respond(job.fd, job.request,
            route ? route(job.request) : HttpReply::text(404, "no such route"));
    ::shutdown(job.fd, SHUT_WR);
    ::close(job.fd);
}

void LoopbackHttpServer::respond(int fd, const HttpRequest& request, const HttpReply& reply) {
    using Delivery = HttpReply::Delivery;
    // A stalled reply holds its worker thread until the server is destroyed.
    if (reply.delivery == Delivery::Stall) {
        // Nothing until the server stops: the client gives up on its own time limit.
        waitForStop(-1);
        return;
    }
    // Bytes as they are: the type is the route's, or plain bytes.
    std::string contentType = "application/octet-stream";
    std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) {
        // Held back from the loop so that exactly one Content-Type is sent, whether or not the
        // route gave one.
        if (lowerCase(name) == "content-type") {
            contentType = value;
        } else {
            head += name + ": " + value + "\r\n";
        }
    }
    head += "Content-Type: " + contentType +
            "\r\nContent-Length: " + std::to_string(reply.body.size()) +
            "\r\nConnection: close\r\n\r\n";
    // HEAD gets the same headers as GET, the body's length included, but no body.
    if (!sendAll(fd, head.data(), head.size()) || request.method == "HEAD") return;
    const std::string& body = reply.body;
    switch (reply.delivery) {
        case Delivery::Whole:
            sendAll(fd, body.data(), body.size());
            break;
        // A body of 101 bytes is announced as 101 and sent as 50.
        case Delivery::Truncate:
            // The whole length announced, half the bytes sent, then the connection cut.
            sendAll(fd, body.data(), body.size() / 2);
            break;
        // One byte per send with a pause between bytes but none after the last: 5 bytes at 200 ms
        // take about 800 ms.
        case Delivery::Trickle:
            for (size_t offset = 0; offset < body.size(); ++offset) {
                if (!sendAll(fd, &body[offset], 1)) break;
                // A stop ends the trickle; the client leaving ends the next write.
                if (offset + 1 < body.size() && waitForStop(reply.trickleIntervalMs)) break;
            }
            break;
        case Delivery::Stall:
            break;
    }
}

// An exact path wins over a prefix. The request is recorded before the lookup, so one that ends in
// a 404 is listed too.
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
                // Each later match replaces the earlier: for "/a/b/c" with prefixes "/a" and
                // "/a/b", the second stays. It compares plain text, so "/a" matches "/ab" as well.
                if (request.path.compare(0, prefix.size(), prefix) == 0) route = prefixRoute;
            }
        }
    }
    requestArrived_.notify_all();
    return route;
}

// Sleeps for the given time or until the server stops; a negative time means no limit. True tells
// the caller to give up its delivery.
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

// Replaces a route already set for the path. The lock lets routes change while requests are
// served; a request already past take keeps the one it copied.
void LoopbackHttpServer::route(const std::string& path, HttpRoute route) {
    std::lock_guard<std::mutex> guard(mutex_);
    routes_[path] = std::move(route);
}

// The reply is captured by value, so the caller's object may change or go away afterwards.
void LoopbackHttpServer::route(const std::string& path, const HttpReply& fixed) {
    route(path, [fixed](const HttpRequest&) { return fixed; });
}

void LoopbackHttpServer::routePrefix(const std::string& prefix, HttpRoute route) {
    std::lock_guard<std::mutex> guard(mutex_);
    prefixRoutes_[prefix] = std::move(route);
}

// Uses the port actually bound, so it also works when port 0 was asked for.
std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Requests recorded earlier stay in the list when this is turned off.
void LoopbackHttpServer::setRecording(bool on) {
    std::lock_guard<std::mutex> guard(mutex_);
    recording_ = on;
}

// Returns a copy, because workers may append to the list as soon as the lock is released.
std::vector<HttpRequest> LoopbackHttpServer::requests() {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
}

size_t LoopbackHttpServer::requestCount() {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_.size();
}

// count is the total recorded so far, not the number of new requests, and recording must be on for
// it to grow. The wait also ends on a timeout or a stop, so the caller must check requestCount
// itself.
void LoopbackHttpServer::waitForRequests(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Bounded, so a test of a broken client fails instead of hanging.
    requestArrived_.wait_for(lock, std::chrono::seconds(60),
                             [&] { return requests_.size() >= count || stopping_; });
}
