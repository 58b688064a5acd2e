// A URLLoader for one file of the remote resource tree: it knows the file's resource path,
// where to save it, its ResMan group and which attempt it is. When what the bytes must be
// is known (a manifest's size and digest, an exact size, a check of their contents), bytes
// that do not match count as a failed download (so ResMan retries them on another server)
// and are never saved; a known size also bounds the body, which fails as soon as it grows
// past it. With saving on the network thread, a file that cannot be written ends with
// "kEventTypeResSaveFailed" instead of the completion.
#pragma once

#include "resources/DownloadFeed.h"
#include "resources/FilesMD5.h"
#include "resources/URLLoader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// What a download's bytes must be before they count as the file.
struct ExpectedBytes {
    std::optional<FileAttr> attr;  // size and digest, from a manifest
    int64_t size = -1;             // exact size in bytes, when not negative
    // A further check of the contents, run on the network worker; empty accepts all.
    std::function<bool(const std::string&)> accept;

    // The largest body that can match: the known size, or `fallback` without one.
    size_t maxBodyBytes(size_t fallback) const;
    bool matches(const std::string& body) const;
};

class ResLoader : public URLLoader {
public:
    static ResLoader* init(const std::string& url, const std::string& path,
                           const std::string& savePath, int groupId, int attempt, bool saveFile,
                           bool saveOnMainThread, const ExpectedBytes& expected = {},
                           std::shared_ptr<DownloadFeed> feed = nullptr);

    void onResponseSuccess(const NetReq& req, const std::string& body) override;
    // Writes `body` to savePath, on whichever thread saves it; false (and logged) when
    // there is no save path or the write fails.
    bool save(const std::string& body) const;

    const std::string path;      // resource path, the file's key
    const std::string savePath;  // where it is written; may be empty
    const int groupId;
    const int attempt;  // 1, then 2 and 3 for retries
    const bool saveFile;
    const bool saveOnMainThread;
    const ExpectedBytes expected;
    // The feed the file belongs to, if any: its loaders post their events, and a
    // completion starts the feed's next file on the worker.
    const std::shared_ptr<DownloadFeed> feed;

private:
    ResLoader(const std::string& url, const std::string& path, const std::string& savePath,
              int groupId, int attempt, bool saveFile, bool saveOnMainThread,
              const ExpectedBytes& expected, std::shared_ptr<DownloadFeed> feed);
};
