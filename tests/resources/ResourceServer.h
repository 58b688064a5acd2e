// A resource server on loopback for the resource tests: two or three "hosts" (HTTP
// servers on their own 127.0.0.1 ports) serving one resource tree from a temporary
// folder under the base path "/res/", so a retry on another server really goes to another
// port. Switches per resource path change what every host answers: fail the first N
// requests (HTTP 503), answer 404, send the file truncated or with one byte changed (with
// an honest length, so only the content is wrong), hold the request until released,
// trickle the first N answers a byte at a time, or send the file followed by far more
// bytes than it has, slowly. The switches shape only the answer (status, body, how it is
// delivered), so they work over whichever loopback server carries them.
#pragma once

#include "httpserver/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class ResourceServer {
public:
    explicit ResourceServer(int hostCount = 2);
    ~ResourceServer();

    // The hosts' base URLs, "http://127.0.0.1:<port>/res/", in host order.
    std::vector<std::string> baseUrls() const;
    // The URL of a served path on host 0.
    std::string url(const std::string& path) const;

    // Files of the served tree, by resource path ("audio_ogg/a.ogg").
    void put(const std::string& path, const std::string& data);
    // A directory with the manifests a server carries: the files, their "files.md5" and
    // "all.md5" holding `version`.
    void putDir(const std::string& dir, const std::map<std::string, std::string>& files,
                const std::string& version);

    void failFirst(const std::string& path, int count);
    void notFound(const std::string& path);
    void truncate(const std::string& path);
    void corrupt(const std::string& path);
    // The first `count` answers come one byte every 50 ms, a speed no download accepts.
    void trickle(const std::string& path, int count);
    // Answers with the file and then a mebibyte more, a byte a millisecond: a client that
    // reads past the size it expects waits for many minutes.
    void oversize(const std::string& path);
    // Holds requests of the path until release() (or the server's end).
    void hold(const std::string& path);
    void release(const std::string& path);

    // Requests received for a resource path by each host, in host order.
    std::vector<size_t> requestsPerHost(const std::string& path);
    size_t requestCount(const std::string& path);
    // Requests of any path, all hosts together.
    size_t totalRequests();

private:
    HttpReply answer(const HttpRequest& request);

    TempDir tree_;
    std::vector<std::unique_ptr<LoopbackHttpServer>> hosts_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool closing_ = false;
    std::map<std::string, int> failuresLeft_, tricklesLeft_;
    std::set<std::string> notFound_, truncated_, corrupted_, oversized_, held_;
};

// The manifest line a server would list for `data` under `path`.
std::string manifestLine(const std::string& path, const std::string& data);
