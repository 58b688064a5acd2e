// One update of one resource directory (for example "audio_ogg") into the writable
// directory: fetch the remote "all.md5"; only when it differs from the local one fetch
// "files.md5", compare it with the local list, download the new and changed files (at most
// four at a time) into the temporary folder, checking each against its size and digest,
// and merge them into the cache, the manifests last. Every step is told to the update's
// ResDirHandler; any failure ends the update at once with a code.
//
// Manifests are outside data: a remote list naming a path that is not a safe relative path
// inside its own directory is invalid as a whole, and nothing is ever written, copied or
// deleted outside the writable directory's resource tree and its tmp/ folder. The merge
// checks each downloaded file once more, replaces it atomically, and keeps the cached
// manifests true at every moment: the lines of the changed files and of the files the
// server no longer lists leave "files.md5" and "all.md5" goes before any file is replaced
// or deleted, and both are written back (atomically) only after the files, so a crash
// never records a version whose files are not all there.
//
// An update resumes what an interrupted or failed one left: a failure keeps the verified
// downloads in the temporary folder (unless it failed for want of space), and a file
// already there whose size and digest are the new manifest's counts as downloaded, and temporary files
// of interrupted atomic writes are removed from the directory's cache folder before the
// update starts. The file work (that clean-up, the checks of the temporary folder and the
// merge) runs on the ResDirWorker; every callback and event stays on the main thread, in
// the same order. Called on the main thread only.
#pragma once

#include "resources/FilesMD5.h"
#include "resources/ResDirHandler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class ResDirMan {
public:
    using FileAttr = ::FileAttr;

    static constexpr int kMaxParallelDownloads = 4;
    // Disk space reckoned for each downloaded file beyond its bytes (its temporary copy's
    // block and the manifest's growth).
    static constexpr int64_t kPerFileOverhead = 4096;

    struct Entry {
        std::string dir;
        std::string dirPath;  // dir + "/"
        std::string tempDir;  // the temporary folder, with its trailing "/"
        std::string allMD5;   // the remote version text, trimmed
        FileAttrMap localFiles;
        FileAttrMap pendingFiles;
        FileAttrMap loadedFiles;
        FileAttrMap loadingFiles;
        // Listed locally only: their cache copies and lines go in the merge, once every
        // download succeeded.
        std::set<std::string> staleFiles;
        // In the cache folder without a line in the local list; stale unless the remote
        // list names them.
        std::set<std::string> unlistedFiles;
        int64_t totalSize = 0;
        int64_t extraSize = 0;
        int64_t loadedSize = 0;
        int feedGroup = 0;  // the ResMan group downloading the files, once it runs
        std::unique_ptr<ResDirHandler> handler;
    };

    static ResDirMan* getInstance();

    // Starts an update of `dir` (a top-level directory name), which owns the handler.
    // False, with the handler deleted, when `dir` is already being updated or is not a
    // plain directory name.
    bool loadDir(const std::string& dir, std::unique_ptr<ResDirHandler> handler);
    bool isDirLoading(const std::string& dir) const;
    // Whether the engine finds the directory's "all.md5" (cache or package).
    bool isDirLoaded(const std::string& dir) const;
    // Bytes downloaded over bytes to download of the running update; 0 when none runs.
    float getDirLoadPercent(const std::string& dir) const;

    static bool parseFilesMD5(const std::string& text, FileAttrMap& map);
    // Fills the entry's lists and sizes from the local and remote "files.md5". False when
    // the remote text is invalid or names a path outside the entry's directory.
    bool compareFilesMD5(const std::string& localText, const std::string& remoteText, Entry& entry);
    // The merge itself, on the calling thread (the update runs it on the ResDirWorker).
    bool mergeSaveToCache(Entry& entry);
    // Removes from `cacheDir` (the cache folder of the directory `dirPath`) every file
    // named like the temporary file of an atomic write (".tmp-XXXXXX") that the local
    // list `listText` does not name, and returns the resource paths of the other files
    // there that the list does not name either (besides the manifests): a merge killed
    // after taking their lines out left them. Files only; links are left.
    static std::set<std::string> cleanCacheFolder(const std::string& cacheDir,
                                                  const std::string& dirPath,
                                                  const std::string& listText);

    // Called before each step of the merge that changes a file, on the thread running the
    // merge (tests use it to stop the process at every point); empty removes it. Set it
    // only while no update runs.
    void setMergeStepHook(std::function<void()> hook) { mergeStepHook_ = std::move(hook); }

    // The step callbacks, reached through the ResHandlers of each stage.
    void onLoadAllMD5Start(int id, const std::string& path, int attempt);
    void onLoadAllMD5Success(int id, const std::string& path, const std::string& data);
    void onLoadAllMD5Fail(int id, const std::string& path);
    void onLoadFilesMD5Start(int id, const std::string& path, int attempt);
    void onLoadFilesMD5Success(int id, const std::string& path, const std::string& data);
    void onLoadFilesMD5Fail(int id, const std::string& path);
    void onLoadFileStart(int id, const std::string& path, int attempt);
    void onLoadFileSuccess(int id, const std::string& path, const std::string& data);
    void onLoadFileFail(int id, const std::string& path);
    void onLoadSuccess(int id);
    void onLoadFail(int id, const std::string& path, int code);

private:
    ResDirMan() = default;

    Entry* find(int id);
    // Whether `path` is one of the entry's directory's own manifests, and removing them
    // (logged) from a list read from `whose` ("remote" or "local").
    static bool isOwnManifest(const Entry& entry, const std::string& path);
    static void dropOwnManifests(const Entry& entry, FileAttrMap& list, const char* whose);
    // The local copy of a manifest through the engine's file search ("" when none).
    static std::string localManifest(const std::string& resourcePath);
    bool acceptsRemotePath(const Entry& entry, const std::string& path) const;
    void requestAllMD5(int id, std::set<std::string> unlistedFiles);
    // Takes the pending files already verified in the temporary folder as downloaded,
    // then starts the downloads of the rest.
    // The comparison's result back on the main thread: the space check, then the
    // downloads of what the temporary folder does not hold already.
    struct Comparison;
    void onFilesMD5Compared(int id, const std::string& path, Comparison result);
    // Sorts the pending files of `result` into those already whole in the temporary
    // folder and those to fetch (on the worker).
    static void checkTemporaryFolder(const std::string& tempDir, Comparison& result);
    void onMerged(int id, bool merged);
    void deleteStaleFiles(Entry& entry);
    // Checks the downloaded file once more and writes it, unflushed, under a temporary name
    // beside its cache copy (returned in `staged`); false when it cannot.
    static bool stageCheckedFile(const Entry& entry, const std::string& path, const FileAttr& attr,
                                 std::string& staged);
    // Flushes the file system of `root` to disk (every file written so far).
    static void flushWrites(const std::string& root);
    void step();
    // Removes the entry (and its temporary folder when asked); gives back its handler.
    std::unique_ptr<ResDirHandler> finish(int id, bool removeTemporaryFolder);

    int lastDirId_ = 0;
    std::map<int, Entry> entries_;
    std::map<std::string, int> loadingDirs_;
    std::function<void()> mergeStepHook_;
};
