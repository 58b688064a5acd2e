// Serving the resource tree: URL paths back to resource paths through the client's
// versioned-folder routing, the checks that keep every read inside the folder, and the
// manifests made from the files when the folder has none.
#include "ResourceTree.h"

#include "httpserver/LoopbackHttpServer.h"
#include "resources/FilesMD5.h"
#include "resources/ResourcePath.h"
#include "runtime/Utils.h"

#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace devserver {
namespace {

// Turns a requested URL path into bytes to serve: the path is decoded and checked, mapped to a
// resource path, and resolved on disk against the root fixed at construction. A file found there
// is read as it is. When a manifest is asked for and missing, its directory is walked and the text
// built in memory, without writing to the tree. Disk lookups for serving and listing share one
// containment check, so links are judged alike in both.
const char* const kFilesMD5 = "files.md5";
const char* const kAllMD5 = "all.md5";
const char* const kUpdateDir = "update_dir/";

bool beginsWith(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix compares unequal, so no length check is needed first.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The versioned directory entry whose dirName is `dir`, or null.
const UpdateDirEntry* versionedEntry(const std::string& dir) {
    for (int i = 0; i < Utils::getUpdateDirArraySize(); ++i) {
        const UpdateDirEntry* entry = Utils::getUpdateDirEntry(i);
        if (entry->dirName == dir) return entry;
    }
    return nullptr;
}

std::string firstComponent(const std::string& path) {
    // Without a slash, find gives npos and substr returns the whole path.
    return path.substr(0, path.find('/'));
}

bool hasWhiteSpace(const std::string& text) {
    for (char c : text) {
        // The cast matters: a negative char passed to isspace is undefined behaviour.
        if (std::isspace(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

// "dir/files.md5" or "dir/all.md5": the directory, else "".
std::string manifestDir(const std::string& path, bool& isFilesMD5) {
    // Splitting at the first slash limits manifests to top-level directories: "a/files.md5" gives
    // "a", while "a/b/files.md5" leaves the name "b/files.md5" and gives "".
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return "";
    const std::string name = path.substr(slash + 1);
    isFilesMD5 = name == kFilesMD5;
    return isFilesMD5 || name == kAllMD5 ? path.substr(0, slash) : "";
}

}  // namespace

ResourceTree::ResourceTree(const std::string& root) {
    std::error_code error;
    // Links in the root are resolved once here, because locate compares root_ with fully resolved
    // paths.
    const fs::path canonical = fs::canonical(root, error);
    if (!error && fs::is_directory(canonical, error)) root_ = canonical.string();
}

// With an entry "lobby" at version "3", "update_dir/lobby_3/lobby/x.png" becomes "lobby/x.png".
// Plain "lobby/x.png" fails, and why names the versioned folder to use. Directories without an
// entry keep their path unchanged.
bool ResourceTree::resourcePathOf(const std::string& urlPath, std::string& path, std::string& why) {
    if (!beginsWith(urlPath, kUpdateDir)) {
        if (const UpdateDirEntry* entry = versionedEntry(firstComponent(urlPath))) {
            why = "the client asks for " + entry->dirName + "/ under " + kUpdateDir +
                  entry->dirName + "_" + entry->version + "/";
            return false;
        }
        path = urlPath;
        return true;
    }
    const std::string rest = urlPath.substr(std::string(kUpdateDir).size());
    const std::string folder = firstComponent(rest);
    for (int i = 0; i < Utils::getUpdateDirArraySize(); ++i) {
        const UpdateDirEntry* entry = Utils::getUpdateDirEntry(i);
        if (folder != entry->dirName + "_" + entry->version) continue;
        // The size test covers a URL ending at the folder name, where substr past the end would
        // throw; the empty path then fails the prefix check below.
        path = rest.size() > folder.size() ? rest.substr(folder.size() + 1) : "";
        if (!beginsWith(path, entry->dirName + "/")) {
            why = "the folder " + folder + " holds only " + entry->dirName + "/";
            return false;
        }
        return true;
    }
    why = "no versioned folder " + folder;
    return false;
}

ResourceTree::Answer ResourceTree::answer(const std::string& urlPath) const {
    Answer answer;
    std::string decoded;
    if (!decodeTargetPath(urlPath, decoded)) {
        answer.outcome = Outcome::Refused;
        answer.note = "malformed percent escape, or a segment decoding to \"/\"";
        return answer;
    }
    // Checked after decoding, so an escaped "%2e%2e" is judged as the dots it stands for.
    if (!Utils::isSafeRelativePath(decoded)) {
        answer.outcome = Outcome::Refused;
        answer.note = "not a plain relative path";
        return answer;
    }
    if (!resourcePathOf(decoded, answer.resourcePath, answer.note)) return answer;

    std::string file;
    // locate sets the outcome to NotFound even when it succeeds, so the branch must set its own.
    // On failure, the outcome separates a path leading outside from a missing one.
    if (locate(answer.resourcePath, Kind::File, file, answer.outcome)) {
        answer.outcome =
            Utils::readFromFile(file, answer.data) ? Outcome::Served : Outcome::NotFound;
        if (answer.outcome == Outcome::NotFound) answer.note = "unreadable";
        return answer;
    }
    if (answer.outcome == Outcome::Refused) {
        answer.note = "leads outside the tree";
        return answer;
    }
    bool isFilesMD5 = false;
    const std::string dir = manifestDir(answer.resourcePath, isFilesMD5);
    Outcome dirOutcome = Outcome::NotFound;
    // The separate dirOutcome leaves the answer at NotFound when the directory lookup fails.
    if (dir.empty() || !locate(dir, Kind::Directory, file, dirOutcome)) {
        answer.note = "no such file in the tree";
        return answer;
    }
    answer.outcome = Outcome::Generated;
    if (isFilesMD5) {
        answer.data = makeFilesMD5(dir, &answer.note);
        return answer;
    }
    // The version of the list the tree serves: its own files.md5 when it has one.
    std::string list;
    Outcome listOutcome = Outcome::NotFound;
    // The hash must match the list a client would receive for files.md5, so a stored list takes
    // precedence over a generated one.
    if (!locate(dir + "/" + kFilesMD5, Kind::File, file, listOutcome) ||
        !Utils::readFromFile(file, list)) {
        list = makeFilesMD5(dir);
    }
    answer.data = makeAllMD5(list);
    return answer;
}

std::string ResourceTree::makeFilesMD5(const std::string& dir, std::string* skipped) const {
    FileAttrMap files;
    std::error_code error;
    const fs::path base = fs::path(root_) / dir;
    for (fs::recursive_directory_iterator
             it(base, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        const std::string path = dir + "/" + fs::relative(it->path(), base, error).generic_string();
        // Only the two manifests at the top of the directory are left out; files of the same names
        // deeper down are listed like others.
        if (path == dir + "/" + kFilesMD5 || path == dir + "/" + kAllMD5) continue;
        std::string file, data;
        Outcome outcome = Outcome::NotFound;
        // The walk also yields subdirectories; these fail the File check with NotFound and are
        // passed over without a note.
        if (!locate(path, Kind::File, file, outcome)) {
            if (outcome == Outcome::Refused && skipped)
                *skipped += path + " leads outside the tree; ";
            continue;
        }
        if (hasWhiteSpace(path) || hasControlByte(path) || !Utils::isSafeRelativePath(path)) {
            if (skipped) {
                *skipped += printableResourcePath(path) + " cannot be listed (white space); ";
            }
            continue;
        }
        if (!Utils::readFromFile(file, data)) continue;
        // Hash and size come from the same bytes read, so they agree even if the file changes
        // during the walk.
        files[path] = FileAttr{md5Hex(data), static_cast<int64_t>(data.size())};
    }
    return renderFilesMD5(files);
}

std::string ResourceTree::makeAllMD5(const std::string& filesMD5) {
    return md5Hex(filesMD5) + "\n";
}

bool ResourceTree::locate(const std::string& path, Kind kind, std::string& file,
                          Outcome& failure) const {
    failure = Outcome::NotFound;
    std::error_code error;
    const fs::path canonical = fs::canonical(fs::path(root_) / path, error);
    if (error) return false;  // nothing there (or a dangling link)
    const std::string resolved = canonical.string();
    // The added slash keeps siblings out: with root "/srv/tree", the path "/srv/tree2/a" differs
    // at the tenth character. The root itself, lacking that slash, is refused too.
    if (resolved.compare(0, root_.size() + 1, root_ + "/") != 0) {
        failure = Outcome::Refused;
        return false;
    }
    const bool wanted = kind == Kind::File ? fs::is_regular_file(canonical, error)
                                           : fs::is_directory(canonical, error);
    // An entry of the wrong kind counts as NotFound, which lets answer go on to try a manifest.
    if (!wanted || error) return false;
    file = resolved;
    return true;
}

}  // namespace devserver
