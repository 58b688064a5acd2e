// The resource file download: checks the bytes against the manifest when it is known and
// writes them to their save path on the network worker when asked to, before the
// completion is announced.
#include "resources/ResLoader.h"

#include "engine/platform/Log.h"
#include "runtime/Utils.h"

namespace {
constexpr const char* kTag = "ResLoader";
}

ResLoader* ResLoader::init(const std::string& url, const std::string& path,
                           const std::string& savePath, int groupId, int attempt, bool saveFile,
                           bool saveOnMainThread, const std::optional<FileAttr>& expected) {
    return new ResLoader(url, path, savePath, groupId, attempt, saveFile, saveOnMainThread,
                         expected);
}

ResLoader::ResLoader(const std::string& url, const std::string& path, const std::string& savePath,
                     int groupId, int attempt, bool saveFile, bool saveOnMainThread,
                     const std::optional<FileAttr>& expected)
    : URLLoader(url),
      path(path),
      savePath(savePath),
      groupId(groupId),
      attempt(attempt),
      saveFile(saveFile),
      saveOnMainThread(saveOnMainThread),
      expected(expected) {}

void ResLoader::onResponseSuccess(const NetReq& req, const std::string& body) {
    if (expected && !matchesFileAttr(body, *expected)) {
        ENGINE_LOGW(kTag, "%s: %zu bytes that do not match the manifest", url.c_str(), body.size());
        finish(kEventTypeLoadFailed);
        return;
    }
    if (saveFile && !saveOnMainThread && !save(body)) {
        finish(kEventTypeResSaveFailed);
        return;
    }
    URLLoader::onResponseSuccess(req, body);
}

bool ResLoader::save(const std::string& body) const {
    if (!savePath.empty() && Utils::writeToFile(savePath, body)) return true;
    ENGINE_LOGW(kTag, "cannot save %s to %s", path.c_str(), savePath.c_str());
    return false;
}
