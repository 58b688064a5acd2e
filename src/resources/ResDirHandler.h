// What one update of a resource directory tells its caller, step by step, on the main
// thread. ResDirMan owns the handler and deletes it when the update ends either way.
#pragma once

#include <string>

class ResDirHandler {
public:
    // Codes of onLoadFail.
    static constexpr int kNoSpace = 0;         // not enough free space for the update
    static constexpr int kDownloadFailed = 1;  // a manifest or a file failed to download
    static constexpr int kBadManifest = 2;     // the remote "files.md5" is invalid
    static constexpr int kMergeFailed = 3;     // the merge into the cache failed

    virtual ~ResDirHandler() = default;
    // The steps; a handler that only needs the outcome leaves them as they are.
    virtual void onAllMD5LoadStart(const std::string& /*dir*/, const std::string& /*path*/,
                                   int /*attempt*/) {}
    virtual void onAllMD5Compared(const std::string& /*dir*/, bool /*changed*/) {}
    virtual void onFilesMD5LoadStart(const std::string& /*dir*/, const std::string& /*path*/,
                                     int /*attempt*/) {}
    virtual void onFilesMD5Compared(const std::string& /*dir*/) {}
    virtual void onFileLoadStart(const std::string& /*dir*/, const std::string& /*path*/,
                                 int /*attempt*/) {}
    virtual void onFileLoadSuccess(const std::string& /*dir*/, const std::string& /*path*/,
                                   const std::string& /*data*/) {}
    // The outcome, exactly one of the two.
    virtual void onLoadSuccess(const std::string& dir) = 0;
    virtual void onLoadFail(const std::string& dir, const std::string& path, int code) = 0;
};
