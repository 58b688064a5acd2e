// The resource file download: checks the bytes against the manifest when it is known and
// writes them to their save path on the network worker when asked to, before the
// completion is announced.
#include "resources/ResLoader.h"

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "runtime/Utils.h"

#include <algorithm>

namespace {
constexpr const char* kTag = "ResLoader";
}

// The manifest's size wins over `size` when both are set, and a negative size means unknown. The
// result never exceeds `fallback`: with a fallback of 100, a known size of 10 gives 10 and one of
// 500 gives 100. The inner minimum keeps a 64-bit size from wrapping where size_t is narrower.
size_t ExpectedBytes::maxBodyBytes(size_t fallback) const {
    const int64_t known = attr ? attr->size : size;
    if (known < 0) return fallback;
    return std::min(fallback, static_cast<size_t>(std::min<uint64_t>(known, SIZE_MAX)));
}

// Every condition that is set must hold; with none set, any body matches, even an empty one.
// `accept` comes last, so it only sees bytes that passed the size and digest checks.
bool ExpectedBytes::matches(const std::string& body) const {
    if (attr && !matchesFileAttr(body, *attr)) return false;
    if (size >= 0 && static_cast<uint64_t>(size) != body.size()) return false;
    return !accept || accept(body);
}

ResLoader* ResLoader::init(const std::string& url, const std::string& path,
                           const std::string& savePath, int groupId, int attempt, bool saveFile,
                           bool saveOnMainThread, const ExpectedBytes& expected,
                           std::shared_ptr<DownloadFeed> feed) {
    return new ResLoader(url, path, savePath, groupId, attempt, saveFile, saveOnMainThread,
                         expected, std::move(feed));
}

ResLoader::ResLoader(const std::string& url, const std::string& path, const std::string& savePath,
                     int groupId, int attempt, bool saveFile, bool saveOnMainThread,
                     const ExpectedBytes& expected, std::shared_ptr<DownloadFeed> feed)
    : URLLoader(url),
      path(path),
      savePath(savePath),
      groupId(groupId),
      attempt(attempt),
      saveFile(saveFile),
      saveOnMainThread(saveOnMainThread),
      expected(expected),
      feed(std::move(feed)) {
    maxBodyBytes_ = expected.maxBodyBytes(maxBodyBytes_);
    if (this->feed) postEvents();
}

void ResLoader::onResponseSuccess(const NetReq& req, const std::string& body) {
    if (!expected.matches(body)) {
        ENGINE_LOGW(kTag, "%s: %zu bytes that are not the file expected", url.c_str(), body.size());
        finish(kEventTypeLoadFailed);
        return;
    }
    if (saveFile && !saveOnMainThread && !save(body)) {
        finish(kEventTypeResSaveFailed);
        return;
    }
    // Taken first: once its completion is posted, this loader may be gone.
    const std::shared_ptr<DownloadFeed> next = feed;
    URLLoader::onResponseSuccess(req, body);
    if (next) next->fileCompleted();
}

bool ResLoader::save(const std::string& body) const {
    // A feed's files go to the temporary folder, where every one is checked again before
    // it is merged: a power loss may lose them, so they are not flushed one by one.
    if (feed && !savePath.empty() && Utils::mkdir(savePath) &&
        engine::writeFileAtomically(savePath, body, engine::ExistingFile::Replace, 0644,
                                    engine::Flush::None)) {
        return true;
    }
    if (!feed && !savePath.empty() && Utils::writeToFile(savePath, body)) return true;
    ENGINE_LOGW(kTag, "cannot save %s to %s", path.c_str(), savePath.c_str());
    return false;
}
