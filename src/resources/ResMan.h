// Runs groups of resource downloads. Each file of a group is fetched from a randomly
// chosen resource server, retried twice on freshly drawn servers when the download fails
// (a failed save is not retried), and optionally saved to disk on the network worker or on
// the main thread; the group's ResHandler hears of every file and, once, of the end of the
// group. All bookkeeping runs on the main thread, where the loaders' events arrive.
//
// Paths are resource paths relative to the resource tree; a path that is not a safe
// relative path (absolute, "..", a backslash, a NUL) or that holds a control byte fails at
// once without any request. Every segment of a path is percent-escaped in its URL.
#pragma once

#include "resources/DownloadFeed.h"
#include "resources/FilesMD5.h"
#include "resources/ResHandler.h"
#include "resources/ResLoader.h"
#include "runtime/EventListener.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Event;

class ResMan : public EventListener {
public:
    // One group of downloads.
    struct Entry {
        std::string saveDir;
        int remaining = 0;  // files not yet finished either way
        int failed = 0;
        std::unique_ptr<ResHandler> handler;  // never null; deleted when the group completes
        std::shared_ptr<DownloadFeed> feed;   // the files of a feed group, else null
    };

    static constexpr int kMaxAttempts = 3;

    static ResMan* getInstance();

    // Appends a server base URL, adding the trailing "/" when it is missing.
    void addResServer(const std::string& url);
    const std::vector<std::string>& getServers() const { return servers_; }
    // Forgets every server (tests and reconfiguration).
    void clearResServers() { servers_.clear(); }
    // A random index into the servers, through the project's random source.
    size_t getRandomServer() const;
    // A random server's base, then the versioned folder of the path's directory when the
    // directory carries a version, then the path.
    std::string getResUrl(const std::string& path) const;

    static std::string getResCacheRoot();
    static std::string getResCachePath(const std::string& path);
    static void removeResCache(const std::string& path);
    static std::string getResSavePath(const std::string& dir, const std::string& path);

    // Free bytes of the writable directory, as the update and single-file checks see them:
    // Utils::getDiskAvailSize unless a test installed another source (empty restores it).
    static uint64_t getDiskAvailSize();
    static void setDiskAvailSizeSource(std::function<uint64_t()> source);

    // A one-file group. `expected`, when given, is the size and digest the bytes must have.
    // The group owns the handler.
    void loadRes(const std::string& path, const std::string& saveDir,
                 std::unique_ptr<ResHandler> handler, bool saveFile, bool saveOnMainThread,
                 const std::optional<FileAttr>& expected = {});
    // A group of several files; an empty list completes at once.
    void loadRes(const std::vector<std::string>& paths, const std::string& saveDir,
                 std::unique_ptr<ResHandler> handler, bool saveFile, bool saveOnMainThread);
    // A feed group: the files of `items`, each checked against its size and digest and
    // saved on the network thread under `saveDir`, at most `maxParallel` at once, the
    // next one started on the worker as soon as one completes (see DownloadFeed), so the
    // group downloads at the network's pace rather than a file per frame. The handler
    // hears of every file in order on the main thread, as for any group. Paths must be
    // safe relative paths (the caller checks them). Returns the group's id.
    int loadFeed(std::deque<DownloadFeed::Item> items, const std::string& saveDir,
                 std::unique_ptr<ResHandler> handler, size_t maxParallel);
    // Starts no more files of a feed group; the files in flight still end through the
    // handler, and the group completes once they have.
    void closeFeed(int groupId);

    // Fetches one file into `saveDir` and reports it through EventMan's
    // "kSingleFileLoadEvent" with `tag`; status 3 at once when `expectedSize` is not less
    // than the free space or the path is unsafe. Bytes that do not meet `expected` fail
    // the attempt and are never saved, so they cannot replace a file saved earlier.
    void loadSingleFile(const std::string& path, const std::string& saveDir, int64_t expectedSize,
                        int tag, const ExpectedBytes& expected = {});

    // Groups still running (diagnostics and tests).
    size_t groupCount() const { return groups_.size(); }

private:
    ResMan() = default;

    int newGroup(const std::string& saveDir, int fileCount, std::unique_ptr<ResHandler> handler);
    void startFile(int groupId, const std::string& path, const std::string& saveDir, bool saveFile,
                   bool saveOnMainThread, const ExpectedBytes& expected);
    void load(int groupId, const std::string& path, const std::string& savePath,
              const std::string& url, int attempt, bool saveFile, bool saveOnMainThread,
              const ExpectedBytes& expected, const std::shared_ptr<DownloadFeed>& feed = nullptr);
    Entry* findGroup(int groupId);

    void onResLoadStart(Event* event);
    void onResLoadComplete(Event* event);
    void onResLoadFailed(Event* event);
    void onResSaveFailed(Event* event);
    void onResFailed(int groupId, const std::string& path);
    void onLoadComplete(int groupId);

    std::vector<std::string> servers_;
    int lastGroupId_ = 0;
    std::map<int, Entry> groups_;
};
