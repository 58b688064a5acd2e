// Keeps a set of resource directories up to date: each added directory is updated at once
// and, until an update succeeds, again every ten minutes on the engine scheduler. Progress
// is announced as events on the updater itself:
//   "kEventTypeUpdateStart"     DirUpdateStartEvent     the first try of "all.md5" starts
//   "kEventTypeUpdateFile"      DirUpdateFileEvent      a file is downloaded into tmp/
//   "kEventTypeUpdateComplete"  DirUpdateCompleteEvent  the files are in the cache
//   "kEventTypeUpdateFailed"    DirUpdateFailedEvent    the update failed, with its code
// Main thread only.
#pragma once

#include "resources/ResDirHandler.h"
#include "runtime/Event.h"
#include "runtime/EventDispatcher.h"

#include <set>
#include <string>

inline constexpr const char* kEventTypeUpdateStart = "kEventTypeUpdateStart";
inline constexpr const char* kEventTypeUpdateFile = "kEventTypeUpdateFile";
inline constexpr const char* kEventTypeUpdateComplete = "kEventTypeUpdateComplete";
inline constexpr const char* kEventTypeUpdateFailed = "kEventTypeUpdateFailed";

class DirUpdateStartEvent : public Event {
public:
    DirUpdateStartEvent(const std::string& type, const std::string& dir) : Event(type), dir(dir) {}
    const std::string dir;
};

class DirUpdateFileEvent : public Event {
public:
    DirUpdateFileEvent(const std::string& type, const std::string& dir, const std::string& file)
        : Event(type), dir(dir), file(file) {}
    const std::string dir;
    const std::string file;  // resource path
};

class DirUpdateCompleteEvent : public Event {
public:
    DirUpdateCompleteEvent(const std::string& type, const std::string& dir)
        : Event(type), dir(dir) {}
    const std::string dir;
};

class DirUpdateFailedEvent : public Event {
public:
    DirUpdateFailedEvent(const std::string& type, const std::string& dir, int code,
                         const std::string& path = "")
        : Event(type), dir(dir), code(code), path(path) {}
    const std::string dir;
    const int code;          // ResDirHandler's failure codes
    const std::string path;  // the manifest or file that failed; empty for a failed merge
};

// The ResDirHandler of DirUpdater's updates: turns their steps into its events.
class UpdateHandler : public ResDirHandler {
public:
    void onAllMD5LoadStart(const std::string& dir, const std::string& path, int attempt) override;
    void onAllMD5Compared(const std::string&, bool) override {}
    void onFilesMD5LoadStart(const std::string&, const std::string&, int) override {}
    void onFilesMD5Compared(const std::string&) override {}
    void onFileLoadStart(const std::string&, const std::string&, int) override {}
    void onFileLoadSuccess(const std::string& dir, const std::string& path,
                           const std::string& data) override;
    void onLoadSuccess(const std::string& dir) override;
    void onLoadFail(const std::string& dir, const std::string& path, int code) override;
};

class DirUpdater : public EventDispatcher {
public:
    // Seconds between retries of the directories not yet updated: ten minutes.
    static constexpr float kDefaultRetryInterval = 600.0f;

    static DirUpdater* getInstance();

    // The retry interval of the retries scheduled from now on (tests shorten it); 0 or
    // less restores kDefaultRetryInterval.
    static void setRetryInterval(float seconds);
    static float retryInterval();

    void addDir(const std::string& dir);
    void addDir(const std::set<std::string>& dirs);
    void delDir(const std::string& dir);
    void onUpdateSuccess(const std::string& dir) { delDir(dir); }
    // The retry tick: starts an update of every directory still in the set.
    void update(float dt);
    bool isDirLoading(const std::string& dir) const;
    float getDirUpdatePercent(const std::string& dir) const;

    const std::set<std::string>& getDirs() const { return dirs_; }
    bool isUpdateScheduled() const;

private:
    DirUpdater() = default;
    void schedule();
    void unschedule();

    std::set<std::string> dirs_;
};
