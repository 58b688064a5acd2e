// The resource download groups: server choice and versioned-folder routing, one loader
// per attempt with up to three attempts per file, saving, and the group's accounting
// until its handler hears that every file has finished.
#include "resources/ResMan.h"

#include "base/RandomSource.h"
#include "engine/platform/Log.h"
#include "resources/ResLoader.h"
#include "resources/ResourcePath.h"
#include "resources/SingleFileHandler.h"
#include "runtime/Utils.h"

namespace {

// Each download belongs to a numbered group in groups_, which counts down the files still to
// finish. The load functions make the group and start a ResLoader per file, and the loader carries
// the group id, path and attempt back in its events. The event methods look the group up again by
// that id, pass the result to its handler and lower the count, and the file that brings it to zero
// ends the group. Only a feed's start callback works off the main thread, so it must keep away
// from groups_.
constexpr const char* kTag = "ResMan";

// An empty function means no override, so getDiskAvailSize then asks Utils.
std::function<uint64_t()>& diskAvailSource() {
    static std::function<uint64_t()> source;
    return source;
}

std::string withSlash(const std::string& dir) {
    if (!dir.empty() && dir.back() == '/') return dir;
    return dir + "/";
}

// A text shorter than the prefix compares unequal, so it needs no length check.
bool beginsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

ResMan* ResMan::getInstance() {
    static ResMan* instance = new ResMan();
    return instance;
}

void ResMan::addResServer(const std::string& url) {
    servers_.push_back(withSlash(url));
}

// With no servers the 0 returned is not a valid index, so a caller has to check for an empty list
// before using it.
size_t ResMan::getRandomServer() const {
    return servers_.empty() ? 0 : RandomSource::next() % servers_.size();
}

// With an update entry "audio_ogg" of version "12", the path "audio_ogg/a.ogg" gives the server
// base, then "update_dir/audio_ogg_12/", then "audio_ogg/a.ogg": the directory name stays in the
// path. A feed also calls this from the thread that ended its previous file.
std::string ResMan::getResUrl(const std::string& path) const {
    if (servers_.empty()) {
        ENGINE_LOGE(kTag, "no resource server for %s", path.c_str());
        return "";
    }
    std::string url = servers_[getRandomServer()];
    for (int i = 0; i < Utils::getUpdateDirArraySize(); ++i) {
        const UpdateDirEntry* entry = Utils::getUpdateDirEntry(i);
        // The added "/" keeps an entry "audio" from claiming "audio_ogg/a.ogg". The first entry
        // that matches decides.
        if (beginsWith(path, entry->dirName + "/")) {
            url += "update_dir/" + escapeResourcePath(entry->dirName + "_" + entry->version) + "/";
            break;
        }
    }
    return url + escapeResourcePath(path);
}

std::string ResMan::getResCacheRoot() {
    return Utils::getCacheDiretory();
}

// Joined without a separator, so the root has to end in "/".
std::string ResMan::getResCachePath(const std::string& path) {
    return getResCacheRoot() + path;
}

void ResMan::removeResCache(const std::string& path) {
    // Without this check a path holding ".." could delete a file outside the cache.
    if (!Utils::isSafeRelativePath(path)) return;
    Utils::rmFile(getResCachePath(path));
}

// Adds no separator either; the callers here pass a directory that went through withSlash.
std::string ResMan::getResSavePath(const std::string& dir, const std::string& path) {
    return dir + path;
}

uint64_t ResMan::getDiskAvailSize() {
    return diskAvailSource() ? diskAvailSource()() : Utils::getDiskAvailSize();
}

void ResMan::setDiskAvailSizeSource(std::function<uint64_t()> source) {
    diskAvailSource() = std::move(source);
}

// Ids start at 1 and go up by one per group, so a late event of a finished group finds nothing
// rather than a newer group. The count must equal the files that will each end once, or the group
// ends too early or not at all.
int ResMan::newGroup(const std::string& saveDir, int fileCount,
                     std::unique_ptr<ResHandler> handler) {
    Entry& entry = groups_[++lastGroupId_];
    entry.saveDir = saveDir;
    entry.remaining = fileCount;
    entry.handler = std::move(handler);
    return lastGroupId_;
}

void ResMan::loadRes(const std::string& path, const std::string& saveDir,
                     std::unique_ptr<ResHandler> handler, bool saveFile, bool saveOnMainThread,
                     const std::optional<FileAttr>& expected) {
    const int groupId = newGroup(saveDir, 1, std::move(handler));
    ExpectedBytes bytes;
    bytes.attr = expected;
    startFile(groupId, path, saveDir, saveFile, saveOnMainThread, bytes);
}

void ResMan::loadRes(const std::vector<std::string>& paths, const std::string& saveDir,
                     std::unique_ptr<ResHandler> handler, bool saveFile, bool saveOnMainThread) {
    const int groupId = newGroup(saveDir, static_cast<int>(paths.size()), std::move(handler));
    // No file event would ever bring the count to zero, so the group is ended here, before the
    // call returns.
    if (paths.empty()) {
        onLoadComplete(groupId);
        return;
    }
    // An unsafe path fails inside this loop, before the call returns. The full count was set
    // beforehand, so with three paths and a bad first one it drops from 3 to 2 and the group stays
    // open.
    for (const std::string& path : paths) {
        startFile(groupId, path, saveDir, saveFile, saveOnMainThread, ExpectedBytes{});
    }
}

void ResMan::startFile(int groupId, const std::string& path, const std::string& saveDir,
                       bool saveFile, bool saveOnMainThread, const ExpectedBytes& expected) {
    if (!Utils::isSafeRelativePath(path) || hasControlByte(path)) {
        ENGINE_LOGW(kTag, "refused unsafe resource path \"%s\"",
                    printableResourcePath(path).c_str());
        onResFailed(groupId, path);
        return;
    }
    const std::string savePath = getResSavePath(withSlash(saveDir), path);
    load(groupId, path, savePath, getResUrl(path), 1, saveFile, saveOnMainThread, expected);
}

int ResMan::loadFeed(std::deque<DownloadFeed::Item> items, const std::string& saveDir,
                     std::unique_ptr<ResHandler> handler, size_t maxParallel) {
    const int groupId = newGroup(saveDir, static_cast<int>(items.size()), std::move(handler));
    if (items.empty()) {
        onLoadComplete(groupId);
        return groupId;
    }
    const std::string dir = withSlash(saveDir);
    // Runs on whichever thread ends the previous file: it touches none of the group
    // tables, only makes the file's loader and queues its request.
    auto start = [this, groupId, dir](const std::shared_ptr<DownloadFeed>& feed,
                                      const DownloadFeed::Item& item) {
        ExpectedBytes expected;
        expected.attr = item.attr;
        load(groupId, item.path, getResSavePath(dir, item.path), getResUrl(item.path), 1, true,
             false, expected, feed);
    };
    // Completions waiting for the main thread: a frame's delivery of this many stays
    // near a millisecond, and at 60 frames a second still passes thousands a second.
    constexpr size_t kMaxUndelivered = 64;
    // The callback receives the feed as an argument; capturing it would make the feed keep itself
    // alive.
    auto feed = std::make_shared<DownloadFeed>(std::move(items), maxParallel, kMaxUndelivered,
                                               std::move(start));
    // Stored before the first file starts, so that closeFeed and onResFailed can find it.
    groups_[groupId].feed = feed;
    feed->pump();
    return groupId;
}

void ResMan::closeFeed(int groupId) {
    Entry* group = findGroup(groupId);
    if (!group || !group->feed) return;
    // Takes off the files that will now never start: with 8 unfinished and 4 of them in flight, 4
    // remain. The group is not ended here, even at zero; that is left to the next file that
    // finishes.
    group->remaining -= static_cast<int>(group->feed->close());
}

void ResMan::load(int groupId, const std::string& path, const std::string& savePath,
                  const std::string& url, int attempt, bool saveFile, bool saveOnMainThread,
                  const ExpectedBytes& expected, const std::shared_ptr<DownloadFeed>& feed) {
    ResLoader* loader = ResLoader::init(url, path, savePath, groupId, attempt, saveFile,
                                        saveOnMainThread, expected, feed);
    // The listeners go on before load() so that no event is missed. A retry is a new loader and
    // needs its own.
    loader->addEventListener(kEventTypeLoadStart, this, eventHandler(&ResMan::onResLoadStart), 0);
    loader->addEventListener(kEventTypeLoadComplete, this, eventHandler(&ResMan::onResLoadComplete),
                             0);
    loader->addEventListener(kEventTypeLoadFailed, this, eventHandler(&ResMan::onResLoadFailed), 0);
    loader->addEventListener(kEventTypeResSaveFailed, this, eventHandler(&ResMan::onResSaveFailed),
                             0);
    loader->load();
}

void ResMan::loadSingleFile(const std::string& path, const std::string& saveDir,
                            int64_t expectedSize, int tag, const ExpectedBytes& expected) {
    // A negative size skips this check, and a size equal to the free space is refused. The size
    // serves only here; what the bytes must be comes from `expected`.
    if (expectedSize >= 0 && static_cast<uint64_t>(expectedSize) >= getDiskAvailSize()) {
        SingleFileHandler::report(SingleFileEvent::kFailed, tag);
        return;
    }
    if (!Utils::isSafeRelativePath(path) || hasControlByte(path)) {
        ENGINE_LOGW(kTag, "refused unsafe single file path \"%s\"",
                    printableResourcePath(path).c_str());
        SingleFileHandler::report(SingleFileEvent::kFailed, tag);
        return;
    }
    const int groupId = newGroup(saveDir, 1, std::make_unique<SingleFileHandler>(tag));
    startFile(groupId, path, saveDir, true, false, expected);
}

// The pointer survives the adding of groups but not the end of its own, so look it up again after
// calling a handler.
ResMan::Entry* ResMan::findGroup(int groupId) {
    auto found = groups_.find(groupId);
    return found == groups_.end() ? nullptr : &found->second;
}

namespace {
// Valid only for events of the loaders made in load(), which are all ResLoaders.
ResLoader* loaderOf(Event* event) {
    return static_cast<ResLoader*>(static_cast<URLLoadEvent*>(event)->loader);
}
}  // namespace

void ResMan::onResLoadStart(Event* event) {
    ResLoader* loader = loaderOf(event);
    if (Entry* group = findGroup(loader->groupId)) {
        group->handler->onLoadOneStart(loader->path, loader->attempt);
    }
}

void ResMan::onResLoadComplete(Event* event) {
    ResLoader* loader = loaderOf(event);
    Entry* group = findGroup(loader->groupId);
    if (!group) return;
    // A failed save ends the file without another attempt, as on the network worker.
    if (loader->saveFile && loader->saveOnMainThread && !loader->save(loader->data)) {
        loader->data.clear();
        onResFailed(loader->groupId, loader->path);
        return;
    }
    group->handler->onLoadOneSuccess(loader->path, loader->savePath, loader->data);
    // The handler may have started other groups; look this one up again.
    group = findGroup(loader->groupId);
    if (group && --group->remaining <= 0) onLoadComplete(loader->groupId);
    // Reported once the handler is done, since the feed limits how many completions may wait. The
    // loader's pointer is used because the group may be gone by now.
    if (loader->feed) loader->feed->completionDelivered();
}

// Attempts 1 and 2 lead to a new loader with the next number and a newly drawn URL; the failure of
// attempt 3 is final. The handler's failure call, the group's count and the feed's slot are left
// alone until then.
void ResMan::onResLoadFailed(Event* event) {
    ResLoader* loader = loaderOf(event);
    if (!findGroup(loader->groupId)) return;
    if (loader->attempt >= kMaxAttempts) {
        onResFailed(loader->groupId, loader->path);
        return;
    }
    load(loader->groupId, loader->path, loader->savePath, getResUrl(loader->path),
         loader->attempt + 1, loader->saveFile, loader->saveOnMainThread, loader->expected,
         loader->feed);
}

void ResMan::onResSaveFailed(Event* event) {
    ResLoader* loader = loaderOf(event);
    if (findGroup(loader->groupId)) onResFailed(loader->groupId, loader->path);
}

void ResMan::onResFailed(int groupId, const std::string& path) {
    Entry* group = findGroup(groupId);
    if (!group) return;
    ++group->failed;
    // This copy keeps the feed usable after onLoadComplete has erased the group.
    const std::shared_ptr<DownloadFeed> feed = group->feed;
    group->handler->onLoadOneFail(path);
    group = findGroup(groupId);
    if (group && --group->remaining <= 0) onLoadComplete(groupId);
    // After the handler, which may have closed the feed: its slot goes to the next file.
    if (feed) feed->fileFailed();
}

void ResMan::onLoadComplete(int groupId) {
    auto found = groups_.find(groupId);
    if (found == groups_.end()) return;
    // Take the group out first: the handler may start new groups while it runs.
    Entry entry = std::move(found->second);
    groups_.erase(found);
    // An empty group counts as a success. The handler is deleted with the local entry when this
    // returns.
    entry.handler->onLoadComplete(entry.saveDir, entry.failed == 0);
}
