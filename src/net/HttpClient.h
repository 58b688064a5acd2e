// Blocking HTTP GET and POST over libcurl's easy interface, one fresh transfer handle
// per call. What every transfer does: no signals, 10 s to connect, "deflate,gzip"
// accepted and decoded (a compressed stream cut short fails), redirects followed (at most 10, and only to http or https), no
// headers added and no cookies kept, a total time limit in seconds, and a bound on the
// (decoded) body: a larger body aborts the transfer as soon as it passes the bound, and
// optionally a minimum speed: a transfer slower than it for a whole window fails. Success means the transfer
// completed with a status from 200 to 299. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>

// A transfer whose average speed stays below `bytesPerSecond` for `seconds` in a row
// fails; 0 seconds sets no limit.
struct LowSpeedLimit {
    long bytesPerSecond = 0;
    long seconds = 0;
};

class HttpClient {
public:
    static constexpr long kDefaultConnectTimeoutSeconds = 10;
    static constexpr long kMaxRedirects = 10;
    // Bound of a body when the caller names none.
    static constexpr size_t kDefaultMaxBodyBytes = size_t{64} << 20;

    // The connect time-out of transfers started from now on (tests shorten it); 0 or less
    // restores kDefaultConnectTimeoutSeconds.
    static void setConnectTimeoutSeconds(long seconds);
    static long connectTimeoutSeconds();

    // GET `url`; the body that arrived goes to `response` (appended), also on failure.
    static bool get(const std::string& url, std::string& response, int timeout,
                    size_t maxBodyBytes = kDefaultMaxBodyBytes, LowSpeedLimit lowSpeed = {});
    // POST exactly the bytes of `body` (any byte values, zero bytes included) to `url`.
    static bool post(const std::string& url, const std::string& body, std::string& response,
                     int timeout, size_t maxBodyBytes = kDefaultMaxBodyBytes,
                     LowSpeedLimit lowSpeed = {});

    // While cancelling is on, every transfer of the process fails at once: those in
    // flight have their sockets shut down, which wakes them from any wait (a stalled
    // connect or server), and any that starts fails before it connects. For a quick exit
    // whatever the servers do; switched off again, transfers work as before.
    static void setCancelling(bool on);
    static bool isCancelling();
};
