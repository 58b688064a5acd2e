// The loopback resource server of the resource tests: files from a temporary tree,
// answered identically by every host unless a switch for the path says otherwise.
#include "resources/ResourceServer.h"

#include "resources/FilesMD5.h"

#include <fstream>
#include <sstream>

namespace {
// Serves one temporary tree through several loopback HTTP servers that all route to the same
// answer(), so the switches and countdowns of a path are shared by the hosts rather than kept per
// host. The switch setters write under mutex_; a request decodes its path, waits out a hold and
// takes its switches under that mutex, then reads the file and shapes the reply without it.
// Request counts come from the hosts' own logs and do not touch the switches.
constexpr const char* kBase = "/res/";

std::string readWhole(const std::string& file, bool& found) {
    std::ifstream in(file, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

// The digest and size come from the data passed in, not from the served tree, so a list can name
// content the server does not hold. For "v2" the line ends in a tab and 2.
std::string manifestLine(const std::string& path, const std::string& data) {
    return path + "  " + md5Hex(data) + "\t" + std::to_string(data.size()) + "\n";
}

ResourceServer::ResourceServer(int hostCount) {
    for (int i = 0; i < hostCount; ++i) {
        hosts_.push_back(std::make_unique<LoopbackHttpServer>());
        hosts_.back()->routePrefix(kBase,
                                   [this](const HttpRequest& request) { return answer(request); });
    }
}

ResourceServer::~ResourceServer() {
    {
        // Set under the mutex so a request that has just tested the wait condition cannot miss the
        // change and sleep on.
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    released_.notify_all();
    // The hosts go first, while the mutex, the condition variable and the switch sets that
    // answer() uses still exist. Member order alone would destroy those before hosts_.
    hosts_.clear();
}

std::vector<std::string> ResourceServer::baseUrls() const {
    std::vector<std::string> urls;
    for (const auto& host : hosts_) urls.push_back(host->url(kBase));
    return urls;
}

std::string ResourceServer::url(const std::string& path) const {
    return hosts_.front()->url(kBase + path);
}

void ResourceServer::put(const std::string& path, const std::string& data) {
    tree_.write(path, data);
}

// The list follows the map's name order and names neither itself nor all.md5, which holds the
// version text as given.
void ResourceServer::putDir(const std::string& dir, const std::map<std::string, std::string>& files,
                            const std::string& version) {
    std::string manifest;
    for (const auto& [name, data] : files) {
        put(dir + "/" + name, data);
        manifest += manifestLine(dir + "/" + name, data);
    }
    put(dir + "/files.md5", manifest);
    put(dir + "/all.md5", version);
}

void ResourceServer::failFirst(const std::string& path, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces what was left of an earlier count. With 2 and three hosts, the first two requests
    // fail whichever hosts they reach, and the third is served.
    failuresLeft_[path] = count;
}

void ResourceServer::notFound(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    notFound_.insert(path);
}

void ResourceServer::truncate(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    truncated_.insert(path);
}

void ResourceServer::corrupt(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    corrupted_.insert(path);
}

void ResourceServer::trickle(const std::string& path, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    tricklesLeft_[path] = count;
}

void ResourceServer::oversize(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    oversized_.insert(path);
}

void ResourceServer::hold(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.insert(path);
}

void ResourceServer::release(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.erase(path);
    }
    // Requests for different paths wait on one condition variable, so all are woken and each tests
    // its own path again.
    released_.notify_all();
}

HttpReply ResourceServer::answer(const HttpRequest& request) {
    std::string path;
    if (!decodeTargetPath(request.path.substr(std::string(kBase).size()), path)) {
        return HttpReply::text(400, "bad percent escape");
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait gives up the mutex, so other paths are still answered and release() can get in.
    released_.wait(lock, [&] { return closing_ || held_.count(path) == 0; });
    if (closing_) return HttpReply::text(503, "closing");
    auto failing = failuresLeft_.find(path);
    if (failing != failuresLeft_.end() && failing->second > 0) {
        --failing->second;
        return HttpReply::text(503, "failing on purpose");
    }
    // Tested after the countdown, so a path with both switches gives its 503s first and 404 from
    // then on.
    if (notFound_.count(path)) return HttpReply::text(404, "not found on purpose");
    const bool truncate = truncated_.count(path) != 0;
    const bool corrupt = corrupted_.count(path) != 0;
    const bool oversize = oversized_.count(path) != 0;
    auto trickling = tricklesLeft_.find(path);
    const bool trickle = trickling != tricklesLeft_.end() && trickling->second > 0;
    if (trickle) --trickling->second;
    lock.unlock();

    bool found = false;
    std::string data = readWhole(tree_ / path, found);
    if (!found) return HttpReply::text(404, "no such file");
    // The reply is built from the shortened data: 15 bytes become 7.
    if (truncate) data.resize(data.size() / 2);
    // Flipping one bit always changes the byte and keeps the size, so only a digest can tell. An
    // empty file stays as it is.
    if (corrupt && !data.empty()) data[data.size() / 2] ^= 0x20;
    HttpReply reply = HttpReply::text(200, data);
    if (oversize) {
        reply.body += std::string(size_t{1} << 20, 'x');
        reply.delivery = HttpReply::Delivery::Trickle;
        reply.trickleIntervalMs = 1;
    }
    // Comes last, so a path that is also oversized keeps its extra bytes but goes at the slower
    // pace.
    if (trickle) {
        reply.delivery = HttpReply::Delivery::Trickle;
        reply.trickleIntervalMs = 50;
    }
    return reply;
}

std::vector<size_t> ResourceServer::requestsPerHost(const std::string& path) {
    std::vector<size_t> counts;
    for (const auto& host : hosts_) {
        size_t count = 0;
        for (const HttpRequest& request : host->requests()) {
            std::string decoded;
            // Here the whole target is decoded, base included, so differently escaped spellings
            // count as one path and undecodable targets are skipped.
            if (decodeTargetPath(request.path, decoded) && decoded == kBase + path) ++count;
        }
        counts.push_back(count);
    }
    return counts;
}

size_t ResourceServer::requestCount(const std::string& path) {
    size_t total = 0;
    for (size_t count : requestsPerHost(path)) total += count;
    return total;
}

size_t ResourceServer::totalRequests() {
    size_t total = 0;
    for (const auto& host : hosts_) total += host->requestCount();
    return total;
}
