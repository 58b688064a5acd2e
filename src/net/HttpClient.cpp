// The HTTP transfers of the network workers on libcurl's easy interface. Each call sets
// up its own handle with the options every request of the system uses, performs it and
// judges the result by the transfer's outcome and the final HTTP status.
#include "net/HttpClient.h"

#include "net/ContentDecoder.h"

#include "engine/platform/Log.h"

#include <curl/curl.h>

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

namespace {

const char* const kTag = "HttpClient";

std::atomic<long> g_connectTimeoutSeconds{HttpClient::kDefaultConnectTimeoutSeconds};

// Receives a response's bytes: the decoder, bound to the caller's string. Without a
// decoder the write callback refuses every block, which aborts the transfer.
size_t appendBlock(char* data, size_t size, size_t count, void* userData) {
    auto* decoder = static_cast<ContentDecoder*>(userData);
    const size_t length = size * count;
    if (decoder == nullptr || !decoder->write(data, length)) return 0;
    return length;
}

// Tells the decoder where each response (of a redirect chain) begins and how its body
// is encoded.
size_t readHeaderLine(char* data, size_t size, size_t count, void* userData) {
    auto* decoder = static_cast<ContentDecoder*>(userData);
    const size_t length = size * count;
    const std::string line(data, length);
    static const std::string kEncoding = "content-encoding:";
    if (line.compare(0, 5, "HTTP/") == 0) {
        decoder->beginResponse();
    } else if (line.size() > kEncoding.size() &&
               strncasecmp(line.c_str(), kEncoding.c_str(), kEncoding.size()) == 0) {
        decoder->setEncoding(line.substr(kEncoding.size()));
    }
    return length;
}

// The bound on what `response` may hold: its present size plus `maxBodyBytes` more.
size_t limitFor(const std::string& response, size_t maxBodyBytes) {
    const size_t room = SIZE_MAX - response.size();
    return response.size() + (maxBodyBytes < room ? maxBodyBytes : room);
}

// The sockets of the transfers in flight, so a cancel can shut them down. A socket leaves
// the set before it is closed, so a shutdown never reaches a number the system has
// already given to another file.
struct OpenSockets {
    std::mutex mutex;
    std::set<curl_socket_t> sockets;
    std::atomic<bool> cancelling{false};
};

OpenSockets& openSockets() {
    static OpenSockets* instance = new OpenSockets();  // used by workers until the end
    return *instance;
}

curl_socket_t openSocket(void*, curlsocktype, struct curl_sockaddr* address) {
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0) return CURL_SOCKET_BAD;
    OpenSockets& open = openSockets();
    std::lock_guard<std::mutex> lock(open.mutex);
    if (open.cancelling) {
        ::close(fd);
        return CURL_SOCKET_BAD;
    }
    open.sockets.insert(fd);
    return fd;
}

int closeSocket(void*, curl_socket_t fd) {
    OpenSockets& open = openSockets();
    {
        std::lock_guard<std::mutex> lock(open.mutex);
        open.sockets.erase(fd);
    }
    return ::close(fd);
}

// Called by libcurl during the transfer (about once a second while nothing arrives): a
// cancel that found no socket yet (a name still being resolved) ends it here.
int checkCancelled(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return openSockets().cancelling ? 1 : 0;
}

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The options both GET and POST use.
void setCommonOptions(CURL* handle, const std::string& url, ContentDecoder& decoder, int timeout,
                      LowSpeedLimit lowSpeed) {
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, g_connectTimeoutSeconds.load());
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "deflate,gzip");
    // The body is decoded by ContentDecoder, which also notices a stream cut short.
    curl_easy_setopt(handle, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    // An endless redirect loop would otherwise run until the total time limit, and a
    // redirect could lead to any protocol libcurl speaks.
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, HttpClient::kMaxRedirects);
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: protocols named by string
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &appendBlock);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &decoder);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &readHeaderLine);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &decoder);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(timeout));
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &openSocket);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &closeSocket);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &checkCancelled);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    if (lowSpeed.seconds > 0) {
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, lowSpeed.bytesPerSecond);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, lowSpeed.seconds);
    }
}

// Performs the prepared transfer and cleans the handle up; true for a completed transfer
// with a 2xx status.
bool performAndJudge(CURL* handle, const std::string& url, const ContentDecoder& decoder) {
    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(handle);
    if (code == CURLE_WRITE_ERROR || (code == CURLE_OK && !decoder.finish())) {
        ENGINE_LOGW(kTag, "%s: %s", url.c_str(), decoder.failure());
        return false;
    }
    if (code != CURLE_OK && HttpClient::isCancelling()) {
        ENGINE_LOGW(kTag, "%s: cancelled", url.c_str());
        return false;
    }
    if (code != CURLE_OK) {
        ENGINE_LOGW(kTag, "%s: %s", url.c_str(), curl_easy_strerror(code));
        return false;
    }
    if (status < 200 || status > 299) {
        ENGINE_LOGW(kTag, "%s: HTTP status %ld", url.c_str(), status);
        return false;
    }
    return true;
}

// One transfer of `url`: a POST of `body`, or a GET when there is none.
bool transfer(const std::string& url, const std::string* body, std::string& response, int timeout,
              size_t maxBodyBytes, LowSpeedLimit lowSpeed) {
    if (HttpClient::isCancelling()) {
        ENGINE_LOGW(kTag, "%s: cancelled before it started", url.c_str());
        return false;
    }
    initialiseCurlOnce();
    CURL* handle = curl_easy_init();
    if (handle == nullptr) return false;
    ContentDecoder decoder(&response, limitFor(response, maxBodyBytes));
    setCommonOptions(handle, url, decoder, timeout, lowSpeed);
    if (body == nullptr) {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body->data());
    }
    return performAndJudge(handle, url, decoder);
}

}  // namespace

void HttpClient::setConnectTimeoutSeconds(long seconds) {
    g_connectTimeoutSeconds = seconds > 0 ? seconds : kDefaultConnectTimeoutSeconds;
}

long HttpClient::connectTimeoutSeconds() {
    return g_connectTimeoutSeconds.load();
}

bool HttpClient::get(const std::string& url, std::string& response, int timeout,
                     size_t maxBodyBytes, LowSpeedLimit lowSpeed) {
    return transfer(url, nullptr, response, timeout, maxBodyBytes, lowSpeed);
}

bool HttpClient::post(const std::string& url, const std::string& body, std::string& response,
                      int timeout, size_t maxBodyBytes, LowSpeedLimit lowSpeed) {
    return transfer(url, &body, response, timeout, maxBodyBytes, lowSpeed);
}

void HttpClient::setCancelling(bool on) {
    OpenSockets& open = openSockets();
    std::lock_guard<std::mutex> lock(open.mutex);
    open.cancelling = on;
    if (!on) return;
    for (const curl_socket_t fd : open.sockets) ::shutdown(fd, SHUT_RDWR);
}

bool HttpClient::isCancelling() {
    return openSockets().cancelling.load();
}
