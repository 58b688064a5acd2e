// The resource directory update: clean-up of interrupted writes, version check, list
// comparison, resumption from the temporary folder, bounded parallel downloads into it,
// and the crash-safe merge into the cache on the worker thread.
#include "resources/ResDirMan.h"

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "resources/ResDirWorker.h"
#include "resources/ResMan.h"
#include "resources/ResourcePath.h"
#include "runtime/Utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <deque>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTag = "ResDirMan";
constexpr const char* kAllMD5 = "all.md5";
constexpr const char* kFilesMD5 = "files.md5";

bool beginsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Sizes come from manifests, so their sums saturate instead of overflowing: a list whose
// sizes add up past 64 bits needs more space than any disk has.
int64_t saturatedAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t saturatedSub(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The ResHandler of one stage of an update ("all.md5", "files.md5" or the files):
// forwards each call to that stage's ResDirMan callback with the update's id.
class StageHandler : public ResHandler {
public:
    struct Stage {
        void (ResDirMan::*start)(int, const std::string&, int);
        void (ResDirMan::*success)(int, const std::string&, const std::string&);
        void (ResDirMan::*fail)(int, const std::string&);
    };

    StageHandler(int dirId, const Stage& stage) : dirId_(dirId), stage_(stage) {}
    void onLoadOneStart(const std::string& path, int attempt) override {
        (ResDirMan::getInstance()->*stage_.start)(dirId_, path, attempt);
    }
    void onLoadOneSuccess(const std::string& path, const std::string&,
                          const std::string& data) override {
        (ResDirMan::getInstance()->*stage_.success)(dirId_, path, data);
    }
    void onLoadOneFail(const std::string& path) override {
        (ResDirMan::getInstance()->*stage_.fail)(dirId_, path);
    }

private:
    const int dirId_;
    const Stage stage_;
};

const StageHandler::Stage kAllMD5Stage{
    &ResDirMan::onLoadAllMD5Start, &ResDirMan::onLoadAllMD5Success, &ResDirMan::onLoadAllMD5Fail};
const StageHandler::Stage kFilesMD5Stage{&ResDirMan::onLoadFilesMD5Start,
                                         &ResDirMan::onLoadFilesMD5Success,
                                         &ResDirMan::onLoadFilesMD5Fail};
const StageHandler::Stage kFileStage{&ResDirMan::onLoadFileStart, &ResDirMan::onLoadFileSuccess,
                                     &ResDirMan::onLoadFileFail};

// What the merge needs of an update, without its handler: the merge runs on the worker
// on its own copy, so the main thread's entry is never touched from there. The lists are
// moved, not copied (a long list takes a frame's time to copy): the entry needs them no
// more once its merge starts.
std::shared_ptr<ResDirMan::Entry> mergeInputOf(ResDirMan::Entry& entry) {
    auto input = std::make_shared<ResDirMan::Entry>();
    input->dir = entry.dir;
    input->dirPath = entry.dirPath;
    input->tempDir = entry.tempDir;
    input->allMD5 = entry.allMD5;
    input->localFiles = std::move(entry.localFiles);
    input->loadedFiles = std::move(entry.loadedFiles);
    input->staleFiles = std::move(entry.staleFiles);
    return input;
}

// Queues file work on the worker with its continuation on the main thread.
void postJob(std::function<void()> work, std::function<void()> then) {
    auto job = std::make_unique<ResDirWorker::Job>();
    job->work = std::move(work);
    job->then = std::move(then);
    ResDirWorker::getInstance()->post(std::move(job));
}

}  // namespace

// What the comparison on the worker hands back: the entry's lists as the comparison and
// the check of the temporary folder left them, and the files still to download.
struct ResDirMan::Comparison {
    bool valid = false;
    Entry lists;           // localFiles, pendingFiles, staleFiles, sizes
    FileAttrMap verified;  // pending files already whole in the temporary folder
    std::deque<DownloadFeed::Item> toFetch;
};

ResDirMan* ResDirMan::getInstance() {
    static ResDirMan* instance = new ResDirMan();
    return instance;
}

bool ResDirMan::loadDir(const std::string& dir, std::unique_ptr<ResDirHandler> handler) {
    if (isDirLoading(dir)) return false;
    if (!Utils::isSafeRelativePath(dir) || dir.find('/') != std::string::npos) {
        ENGINE_LOGE(kTag, "refused to update \"%s\": not a directory name", dir.c_str());
        return false;
    }
    const int id = ++lastDirId_;
    Entry& entry = entries_[id];
    entry.dir = dir;
    entry.dirPath = dir + "/";
    entry.tempDir = Utils::getTempDirectory();
    entry.handler = std::move(handler);
    loadingDirs_[dir] = id;
    const std::string cacheDir = ResMan::getResCacheRoot() + entry.dirPath;
    const std::string listText = localManifest(entry.dirPath + kFilesMD5);
    const std::string dirPath = entry.dirPath;
    auto unlisted = std::make_shared<std::set<std::string>>();
    postJob([cacheDir, dirPath, listText,
             unlisted] { *unlisted = cleanCacheFolder(cacheDir, dirPath, listText); },
            [this, id, unlisted] { requestAllMD5(id, std::move(*unlisted)); });
    return true;
}

void ResDirMan::requestAllMD5(int id, std::set<std::string> unlistedFiles) {
    Entry* entry = find(id);
    if (!entry) return;
    entry->unlistedFiles = std::move(unlistedFiles);
    ResMan::getInstance()->loadRes(entry->dirPath + kAllMD5, entry->tempDir,
                                   std::make_unique<StageHandler>(id, kAllMD5Stage), false, false);
}

std::set<std::string> ResDirMan::cleanCacheFolder(const std::string& cacheDir,
                                                  const std::string& dirPath,
                                                  const std::string& listText) {
    namespace fs = std::filesystem;
    FileAttrMap listed;
    if (!parseFilesMD5(listText, listed)) listed.clear();
    std::error_code error;
    std::vector<fs::path> leftovers;
    std::set<std::string> unlisted;
    for (fs::recursive_directory_iterator it(cacheDir, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_symlink(error) || !it->is_regular_file(error)) continue;
        const std::string name = it->path().filename().string();
        const std::string path = dirPath + it->path().lexically_relative(cacheDir).string();
        if (listed.count(path) != 0 || path == dirPath + kFilesMD5 || path == dirPath + kAllMD5) {
            continue;
        }
        if (engine::isTemporaryName(name)) {
            leftovers.push_back(it->path());
        } else {
            unlisted.insert(path);
        }
    }
    for (const fs::path& leftover : leftovers) {
        ENGINE_LOGI(kTag, "removing %s, left by an interrupted write", leftover.c_str());
        fs::remove(leftover, error);
    }
    return unlisted;
}

bool ResDirMan::isDirLoading(const std::string& dir) const {
    return loadingDirs_.count(dir) != 0;
}

bool ResDirMan::isDirLoaded(const std::string& dir) const {
    const std::string dirPath = (!dir.empty() && dir.back() == '/') ? dir : dir + "/";
    return engine::FileUtils::getInstance()->isFileExist(dirPath + kAllMD5);
}

float ResDirMan::getDirLoadPercent(const std::string& dir) const {
    auto loading = loadingDirs_.find(dir);
    if (loading == loadingDirs_.end()) return 0.0f;
    const Entry& entry = entries_.at(loading->second);
    if (entry.totalSize <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(entry.loadedSize) /
                              static_cast<double>(entry.totalSize));
}

ResDirMan::Entry* ResDirMan::find(int id) {
    auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : &found->second;
}

std::string ResDirMan::localManifest(const std::string& resourcePath) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(resourcePath);
    return full.empty() ? std::string() : files->getStringFromFile(full);
}

// ---- Stage callbacks -------------------------------------------------------------------

void ResDirMan::onLoadAllMD5Start(int id, const std::string& path, int attempt) {
    if (Entry* entry = find(id)) entry->handler->onAllMD5LoadStart(entry->dir, path, attempt);
}

void ResDirMan::onLoadAllMD5Success(int id, const std::string&, const std::string& data) {
    Entry* entry = find(id);
    if (!entry) return;
    std::string remote = data;
    entry->allMD5 = Utils::trim(remote);
    std::string local = localManifest(entry->dirPath + kAllMD5);
    Utils::trim(local);
    // The version is the digest of the list, so only a change beyond letter case counts.
    const bool changed = !sameDigest(entry->allMD5, local);
    entry->handler->onAllMD5Compared(entry->dir, changed);
    if (!find(id)) return;
    if (changed) {
        ResMan::getInstance()->loadRes(entry->dirPath + kFilesMD5, entry->tempDir,
                                       std::make_unique<StageHandler>(id, kFilesMD5Stage), false,
                                       false);
    } else {
        onMerged(id, true);  // the version is the cache's already: nothing to write
    }
}

void ResDirMan::onLoadAllMD5Fail(int id, const std::string& path) {
    onLoadFail(id, path, ResDirHandler::kDownloadFailed);
}

void ResDirMan::onLoadFilesMD5Start(int id, const std::string& path, int attempt) {
    if (Entry* entry = find(id)) entry->handler->onFilesMD5LoadStart(entry->dir, path, attempt);
}

void ResDirMan::onLoadFilesMD5Success(int id, const std::string& path, const std::string& data) {
    Entry* entry = find(id);
    if (!entry) return;
    // Parsing and comparing a list of thousands of files, and looking for them in the
    // temporary folder, take longer than a frame: on the worker, on copies.
    auto local = std::make_shared<const std::string>(localManifest(entry->dirPath + kFilesMD5));
    auto remote = std::make_shared<const std::string>(data);
    auto result = std::make_shared<Comparison>();
    result->lists.dir = entry->dir;
    result->lists.dirPath = entry->dirPath;
    result->lists.unlistedFiles = entry->unlistedFiles;
    const std::string tempDir = entry->tempDir;
    postJob(
        [this, local, remote, result, tempDir] {
            result->valid = compareFilesMD5(*local, *remote, result->lists);
            if (result->valid) checkTemporaryFolder(tempDir, *result);
        },
        [this, id, path, result] { onFilesMD5Compared(id, path, std::move(*result)); });
}

void ResDirMan::checkTemporaryFolder(const std::string& tempDir, Comparison& result) {
    for (const auto& [path, attr] : result.lists.pendingFiles) {
        std::string data;
        if (Utils::readFromFile(tempDir + path, data) && matchesFileAttr(data, attr)) {
            result.verified.emplace(path, attr);
        } else {
            result.toFetch.push_back({path, attr});
        }
    }
}

void ResDirMan::onFilesMD5Compared(int id, const std::string& path, Comparison result) {
    Entry* entry = find(id);
    if (!entry) return;
    if (!result.valid) {
        onLoadFail(id, path, ResDirHandler::kBadManifest);
        return;
    }
    entry->localFiles = std::move(result.lists.localFiles);
    entry->pendingFiles = std::move(result.lists.pendingFiles);
    entry->staleFiles = std::move(result.lists.staleFiles);
    entry->totalSize = result.lists.totalSize;
    entry->extraSize = result.lists.extraSize;
    const int64_t need = saturatedAdd(entry->totalSize, entry->extraSize);
    if (need >= 0 && static_cast<uint64_t>(need) >= ResMan::getDiskAvailSize()) {
        onLoadFail(id, path, ResDirHandler::kNoSpace);
        return;
    }
    entry->handler->onFilesMD5Compared(entry->dir);
    if (!find(id)) return;
    // The files an interrupted or failed update left whole count as downloaded.
    for (const auto& [verifiedPath, attr] : result.verified) {
        entry->pendingFiles.erase(verifiedPath);
        entry->loadedSize += attr.size;
    }
    if (entry->loadedFiles.empty()) {
        entry->loadedFiles = std::move(result.verified);
    } else {
        entry->loadedFiles.insert(result.verified.begin(), result.verified.end());
    }
    if (entry->pendingFiles.empty()) {
        onLoadSuccess(id);
        return;
    }
    // The files follow one another at the network's pace, four at a time; each one's
    // start and end still reach this entry in order on the main thread.
    entry->feedGroup = ResMan::getInstance()->loadFeed(
        std::move(result.toFetch), entry->tempDir, std::make_unique<StageHandler>(id, kFileStage),
        kMaxParallelDownloads);
}

void ResDirMan::onLoadFilesMD5Fail(int id, const std::string& path) {
    onLoadFail(id, path, ResDirHandler::kDownloadFailed);
}

void ResDirMan::onLoadFileStart(int id, const std::string& path, int attempt) {
    Entry* entry = find(id);
    if (!entry) return;
    auto pending = entry->pendingFiles.find(path);
    if (pending != entry->pendingFiles.end()) {
        entry->loadingFiles.insert(*pending);
        entry->pendingFiles.erase(pending);
    }
    entry->handler->onFileLoadStart(entry->dir, path, attempt);
}

void ResDirMan::onLoadFileSuccess(int id, const std::string& path, const std::string& data) {
    // A download still running when its update failed was saved, checked, into the
    // temporary folder, where the next try finds it.
    Entry* entry = find(id);
    if (!entry) return;
    auto loading = entry->loadingFiles.find(path);
    if (loading != entry->loadingFiles.end()) {
        entry->loadedSize += loading->second.size;
        entry->loadedFiles[path] = loading->second;
        entry->loadingFiles.erase(loading);
    }
    entry->handler->onFileLoadSuccess(entry->dir, path, data);
    if (!find(id)) return;
    // The feed starts the next files itself; the update ends with the last of them.
    if (entry->pendingFiles.empty() && entry->loadingFiles.empty()) onLoadSuccess(id);
}

void ResDirMan::onLoadFileFail(int id, const std::string& path) {
    onLoadFail(id, path, ResDirHandler::kDownloadFailed);
}

void ResDirMan::onLoadSuccess(int id) {
    Entry* entry = find(id);
    if (!entry) return;
    auto input = mergeInputOf(*entry);
    auto merged = std::make_shared<bool>(false);
    postJob(
        [this, input, merged] {
            *merged = mergeSaveToCache(*input);
            // Emptied here too, as unlinking hundreds of files takes a frame's time; the
            // update's end then finds the folder gone.
            Utils::rmdir(input->tempDir + input->dir);
        },
        [this, id, merged] { onMerged(id, *merged); });
}

void ResDirMan::onMerged(int id, bool merged) {
    Entry* entry = find(id);
    if (!entry) return;
    if (!merged) {
        onLoadFail(id, "", ResDirHandler::kMergeFailed);
        return;
    }
    const std::string dir = entry->dir;
    std::unique_ptr<ResDirHandler> handler = finish(id, true);
    handler->onLoadSuccess(dir);
}

void ResDirMan::onLoadFail(int id, const std::string& path, int code) {
    Entry* entry = find(id);
    if (!entry) return;
    const std::string dir = entry->dir;
    // The verified downloads stay in the temporary folder for the next try, which takes
    // those that match its list instead of fetching them again; only a lack of space
    // gives their room back.
    std::unique_ptr<ResDirHandler> handler = finish(id, code == ResDirHandler::kNoSpace);
    handler->onLoadFail(dir, path, code);
}

std::unique_ptr<ResDirHandler> ResDirMan::finish(int id, bool removeTemporaryFolder) {
    auto found = entries_.find(id);
    std::unique_ptr<ResDirHandler> handler = std::move(found->second.handler);
    // Gone before the handler hears of it, so a new update of the directory may start
    // from the handler without this one's clean-up touching it.
    if (removeTemporaryFolder) Utils::rmdir(found->second.tempDir + found->second.dir);
    // Nothing more starts; the downloads in flight end into the temporary folder.
    if (found->second.feedGroup != 0) ResMan::getInstance()->closeFeed(found->second.feedGroup);
    loadingDirs_.erase(found->second.dir);
    entries_.erase(found);
    return handler;
}

// ---- Comparison ------------------------------------------------------------------------

bool ResDirMan::parseFilesMD5(const std::string& text, FileAttrMap& map) {
    return ::parseFilesMD5(text, map);
}

bool ResDirMan::acceptsRemotePath(const Entry& entry, const std::string& path) const {
    return Utils::isSafeRelativePath(path) && beginsWith(path, entry.dirPath) &&
           path.size() > entry.dirPath.size();
}

bool ResDirMan::isOwnManifest(const Entry& entry, const std::string& path) {
    return path == entry.dirPath + kAllMD5 || path == entry.dirPath + kFilesMD5;
}

void ResDirMan::dropOwnManifests(const Entry& entry, FileAttrMap& list, const char* whose) {
    // The manifests are written by the merge itself, after every file is in place; copied
    // as ordinary files they would record the new version before its files are there.
    for (const char* name : {kAllMD5, kFilesMD5}) {
        if (list.erase(entry.dirPath + name) != 0) {
            ENGINE_LOGW(kTag, "%s: the %s list names its own %s; that line is skipped",
                        entry.dir.c_str(), whose, name);
        }
    }
}

bool ResDirMan::compareFilesMD5(const std::string& localText, const std::string& remoteText,
                                Entry& entry) {
    FileAttrMap remote;
    if (!parseFilesMD5(remoteText, remote)) return false;
    dropOwnManifests(entry, remote, "remote");
    for (auto it = remote.begin(); it != remote.end();) {
        if (!hasControlByte(it->first)) {
            ++it;
            continue;
        }
        ENGINE_LOGW(kTag, "%s: skipped a listed name with a control byte: \"%s\"",
                    entry.dir.c_str(), printableResourcePath(it->first).c_str());
        it = remote.erase(it);
    }
    for (const auto& [path, attr] : remote) {
        if (!acceptsRemotePath(entry, path) || attr.size < 0) {
            ENGINE_LOGW(kTag, "%s: refused manifest line for \"%s\"", entry.dir.c_str(),
                        path.c_str());
            return false;
        }
    }
    if (!parseFilesMD5(localText, entry.localFiles)) entry.localFiles.clear();
    dropOwnManifests(entry, entry.localFiles, "local");
    for (const auto& [path, attr] : remote) {
        auto local = entry.localFiles.find(path);
        if (local == entry.localFiles.end()) {
            entry.pendingFiles[path] = attr;
            entry.totalSize = saturatedAdd(entry.totalSize, attr.size);
            entry.extraSize = saturatedAdd(entry.extraSize, attr.size);
        } else if (!sameDigest(local->second.md5, attr.md5)) {
            entry.pendingFiles[path] = attr;
            entry.totalSize = saturatedAdd(entry.totalSize, attr.size);
            entry.extraSize =
                saturatedAdd(entry.extraSize, saturatedSub(attr.size, local->second.size));
        }
    }
    for (const auto& [path, attr] : entry.localFiles) {
        if (remote.count(path) == 0) entry.staleFiles.insert(path);
    }
    for (const std::string& path : entry.unlistedFiles) {
        if (remote.count(path) == 0) entry.staleFiles.insert(path);
    }
    entry.extraSize = saturatedAdd(
        entry.extraSize, kPerFileOverhead * static_cast<int64_t>(entry.pendingFiles.size()));
    return true;
}

void ResDirMan::deleteStaleFiles(Entry& entry) {
    // Only the cache's copy goes, and only for a path inside this directory: a packaged
    // copy stays, and a local list cannot name anything elsewhere. The line goes in every
    // case, so a file the server lists again later is fetched again rather than taken for
    // the copy that was deleted here.
    for (const std::string& path : entry.staleFiles) {
        entry.localFiles.erase(path);
        if (!acceptsRemotePath(entry, path)) continue;
        const std::string cached = ResMan::getResCachePath(path);
        if (Utils::isFileExist(cached)) {
            step();
            Utils::rmFile(cached);
        }
    }
}

bool ResDirMan::stageCheckedFile(const Entry& entry, const std::string& path, const FileAttr& attr,
                                 std::string& staged) {
    // The bytes were checked when they arrived; checking them again here keeps a temporary
    // file that changed since (a late download of a failed update saved over it) out of
    // the cache, where its line would call it current.
    std::string data;
    if (!Utils::readFromFile(entry.tempDir + path, data)) return false;
    if (!matchesFileAttr(data, attr)) {
        ENGINE_LOGW(kTag, "%s changed in the temporary folder", path.c_str());
        return false;
    }
    const std::string target = ResMan::getResCachePath(path);
    staged = engine::temporaryPattern(target);
    if (!Utils::mkdir(target)) return false;
    const int fd = ::mkstemp(&staged[0]);
    if (fd < 0) return false;
    const bool written = ::fchmod(fd, 0644) == 0 && engine::writeAll(fd, data);
    if (::close(fd) != 0 || !written) {
        ::unlink(staged.c_str());
        return false;
    }
    return true;
}

void ResDirMan::flushWrites(const std::string& root) {
    // One flush of the file system for all the files written, instead of two per file
    // (each costs milliseconds on a phone's storage): the staged bytes are on the disk
    // before any of them takes its name, and the names before the lists that count them.
#if defined(__ANDROID__) && __ANDROID_API__ < 28
    (void)root;
    ::sync();  // no syncfs before API level 28
#else
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) ::sync();
    if (fd >= 0) ::close(fd);
#endif
}

// ---- Merge -----------------------------------------------------------------------------

void ResDirMan::step() {
    if (mergeStepHook_) mergeStepHook_();
}

bool ResDirMan::mergeSaveToCache(Entry& entry) {
    const std::string root = ResMan::getResCacheRoot();
    const std::string filesPath = root + entry.dirPath + kFilesMD5;
    const std::string allPath = root + entry.dirPath + kAllMD5;
    // A new version that changes no file (or whose files an interrupted merge already
    // brought in) only needs its version recorded, or every launch would fetch the list.
    if (entry.loadedFiles.empty() && entry.staleFiles.empty()) {
        step();
        return entry.allMD5.empty() || Utils::writeToFile(allPath, entry.allMD5);
    }

    // First the cache stops claiming what is about to change: the changed and the stale
    // files leave the list and the version goes, so every moment of the merge is a true
    // state.
    dropOwnManifests(entry, entry.localFiles, "local");
    FileAttrMap unchanged = entry.localFiles;
    for (const auto& loaded : entry.loadedFiles) unchanged.erase(loaded.first);
    for (const std::string& stale : entry.staleFiles) unchanged.erase(stale);
    step();
    if (!Utils::writeToFile(filesPath, renderFilesMD5(unchanged))) return false;
    step();
    Utils::rmFile(allPath);

    deleteStaleFiles(entry);
    // Each file is checked and written beside its cache copy under a temporary name, all
    // of them flushed at once, then each takes its name: a crash leaves every cache copy
    // old or new (and temporary files, which the next update removes).
    bool ok = true;
    std::vector<std::pair<std::string, std::string>> staged;  // temporary file, path
    for (const auto& [path, attr] : entry.loadedFiles) {
        if (isOwnManifest(entry, path)) continue;  // written below, once the files are in
        step();
        std::string temporary;
        if (stageCheckedFile(entry, path, attr, temporary)) {
            staged.emplace_back(std::move(temporary), path);
        } else {
            ENGINE_LOGW(kTag, "cannot copy %s into the cache", path.c_str());
            entry.localFiles.erase(path);
            ok = false;
        }
    }
    if (!staged.empty()) flushWrites(root);
    for (const auto& [temporary, path] : staged) {
        step();
        if (::rename(temporary.c_str(), ResMan::getResCachePath(path).c_str()) == 0) {
            entry.localFiles[path] = entry.loadedFiles.at(path);
        } else {
            ENGINE_LOGW(kTag, "cannot move %s into the cache", path.c_str());
            ::unlink(temporary.c_str());
            entry.localFiles.erase(path);
            ok = false;
        }
    }
    if (!staged.empty()) flushWrites(root);
    step();
    if (!Utils::writeToFile(filesPath, renderFilesMD5(entry.localFiles))) {
        Utils::rmFile(filesPath);
        ok = false;
    }
    if (!ok) return false;
    step();
    return Utils::writeToFile(allPath, entry.allMD5);
}
