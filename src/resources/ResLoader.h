// A URLLoader for one file of the remote resource tree: it knows the file's resource path,
// where to save it, its ResMan group and which attempt it is. When the manifest's size and
// digest of the file are known, bytes that do not match them count as a failed download
// (so ResMan retries them on another server). With saving on the network thread, a file
// that cannot be written ends with "kEventTypeResSaveFailed" instead of the completion.
#pragma once

#include "resources/FilesMD5.h"
#include "resources/URLLoader.h"

#include <optional>
#include <string>

class ResLoader : public URLLoader {
public:
    static ResLoader* init(const std::string& url, const std::string& path,
                           const std::string& savePath, int groupId, int attempt, bool saveFile,
                           bool saveOnMainThread, const std::optional<FileAttr>& expected = {});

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
    const std::optional<FileAttr> expected;  // size and digest the bytes must have

private:
    ResLoader(const std::string& url, const std::string& path, const std::string& savePath,
              int groupId, int attempt, bool saveFile, bool saveOnMainThread,
              const std::optional<FileAttr>& expected);
};
