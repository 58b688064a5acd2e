// POSIX file access behind the search paths, and the host's package of assets when the
// assets are not a folder.
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/Log.h"

namespace engine {

namespace {

// Resolves a relative name by trying the directories of getSearchPaths() in order, then reads the
// file found whole into a malloc() buffer. A full path starting with kPackagedPrefix belongs to
// the host's package, so exists() and getFileData() branch on that prefix: the package object
// answers for those paths, stat and stdio for the others. Finding a packaged file already means
// reading it, so packageHas() remembers the answer for each path and parks the bytes for the
// readPackaged() that follows. Const methods change these caches without a lock.
constexpr const char* kTag = "engine";

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isPackaged(const std::string& path) {
    // compare() clamps the length to what the string has, so an empty path or one shorter than the
    // prefix compares unequal instead of throwing.
    return path.compare(0, std::strlen(FileUtils::kPackagedPrefix), FileUtils::kPackagedPrefix) ==
           0;
}

std::string insidePackage(const std::string& fullPath) {
    // Callers check isPackaged() first, since substr() throws when the path is shorter than the
    // prefix. "@assets/common/a.png" gives "common/a.png".
    return fullPath.substr(std::strlen(FileUtils::kPackagedPrefix));
}

}  // namespace

FileUtils::FileUtils() = default;
FileUtils::~FileUtils() = default;

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

std::string FileUtils::absolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    // With a null buffer getcwd() allocates one of the needed size, which is why it is freed here.
    // If it fails, the relative path comes back unchanged.
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr) return path;
    std::string absolute = cwd;
    std::free(cwd);
    if (absolute.empty() || absolute.back() != '/') absolute += '/';
    // From /home/u, "./save" gives "/home/u/save" and "." gives "/home/u/". A ".." is kept as it
    // stands.
    std::string rest = path;
    while (rest.compare(0, 2, "./") == 0) rest.erase(0, 2);
    return rest == "." ? absolute : absolute + rest;
}

std::string FileUtils::withSlash(const std::string& directory) {
    // An empty name stands for the current directory; appending "/" to it would name the root of
    // the file system.
    if (directory.empty()) return "./";
    return directory.back() == '/' ? directory : directory + "/";
}

std::string FileUtils::getWritablePath() const {
    return writablePath_.empty() ? std::string("./") : writablePath_;
}

bool FileUtils::setWritablePath(const std::string& directory) {
    // Absolute from the start: a relative path would be read as an asset path, and would
    // name another folder once the working directory changes.
    writablePath_ = withSlash(absolutePath(directory));
    if (createDirectory(writablePath_)) return true;
    ENGINE_LOGE(kTag, "cannot create the writable directory %s: %s", writablePath_.c_str(),
                std::strerror(errno));
    return false;
}

void FileUtils::setAssetsRoot(const std::string& directory) {
    assetsRoot_ = directory.empty() ? std::string() : withSlash(directory);
}

void FileUtils::setPackagedFiles(std::unique_ptr<PackagedFiles> files) {
    packaged_ = std::move(files);
    // The remembered answers and parked bytes describe the previous package and would otherwise be
    // given for files of the new one.
    packageHolds_.clear();
    lastReadPath_.clear();
    lastReadBytes_.clear();
}

bool FileUtils::packageHas(const std::string& path) const {
    if (!packaged_) return false;
    auto known = packageHolds_.find(path);
    if (known != packageHolds_.end()) return known->second;
    std::vector<unsigned char> bytes;
    const bool holds = packaged_->read(path, bytes);
    // Misses are remembered too: a lookup tries one candidate for each search path, and most names
    // miss in some of them.
    packageHolds_[path] = holds;
    if (holds) {
        // Bytes are parked for one file at a time; the next newly found file replaces them.
        lastReadPath_ = path;
        lastReadBytes_ = std::move(bytes);
    }
    return holds;
}

bool FileUtils::readPackaged(const std::string& path, std::vector<unsigned char>& bytes) const {
    if (!packaged_) return false;
    if (path == lastReadPath_) {
        // The parked bytes are moved out, so they serve one read. With the path cleared, a second
        // read of the same file goes back to the package instead of returning the emptied vector.
        lastReadPath_.clear();
        bytes = std::move(lastReadBytes_);
        lastReadBytes_.clear();
        return true;
    }
    return packaged_->read(path, bytes);
}

unsigned char* FileUtils::copyOfPackaged(const std::string& path, size_t* size) const {
    std::vector<unsigned char> bytes;
    // On failure *size is left alone; getFileData() has already set it to 0.
    if (!readPackaged(path, bytes)) return nullptr;
    // One extra byte so an empty file still gets a buffer the caller can free, and text
    // ends with a NUL as a file's does.
    auto* buffer = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    if (!buffer) return nullptr;
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = 0;
    if (size) *size = bytes.size();
    return buffer;
}

bool FileUtils::exists(const std::string& fullPath) const {
    return isPackaged(fullPath) ? packageHas(insidePackage(fullPath)) : isRegularFile(fullPath);
}

void FileUtils::addSearchPath(const std::string& directory, bool front) {
    if (directory.empty()) return;
    if (front) {
        // Among front paths the latest added is tried first, though getSearchPaths() still puts
        // the writable directory before it.
        searchPaths_.insert(searchPaths_.begin(), directory);
    } else {
        searchPaths_.push_back(directory);
    }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& directories) {
    searchPaths_ = directories;
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::vector<std::string> paths;
    paths.push_back(getWritablePath());
    // An installed package hides assetsRoot_ without clearing it. A search path "hd" becomes
    // "@assets/hd/" with a package and "hd/" under the root without one; if the root is empty too,
    // it stays relative to the current directory.
    const std::string root = packaged_ ? std::string(kPackagedPrefix) : assetsRoot_;
    for (const std::string& directory : searchPaths_) {
        paths.push_back(isAbsolute(directory) ? withSlash(directory) : withSlash(root + directory));
    }
    if (!root.empty()) paths.push_back(root);
    return paths;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    // An absolute name is returned without a check that the file exists, so isFileExist() and
    // getFileData() test it themselves.
    if (isAbsolute(filename)) return filename;
    if (isPackaged(filename)) return exists(filename) ? filename : "";
    for (const std::string& directory : getSearchPaths()) {
        const std::string candidate = directory + filename;
        if (exists(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    if (filename.empty()) return false;
    if (isAbsolute(filename)) return isRegularFile(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    if (isDirectoryExist(path)) return true;
    // Make each missing parent in turn.
    size_t position = 0;
    // The search starts one past the last slash, so a leading "/" never yields an empty part.
    // "/data/a/b/" tries "/data", "/data/a" and "/data/a/b" in turn; without the final slash, the
    // last of these is left to the mkdir after the loop.
    while ((position = path.find('/', position + 1)) != std::string::npos) {
        const std::string part = path.substr(0, position);
        // EEXIST is not a failure, as something else may have made the directory since the check.
        // If the name turns out to be a plain file, the isDirectoryExist() at the end returns
        // false.
        if (!isDirectoryExist(part) && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    if (!isDirectoryExist(path) && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    return isDirectoryExist(path);
}

bool FileUtils::removeFile(const std::string& path) const {
    // The path is used as given, without the search paths, and unlink() does not remove
    // directories.
    return ::unlink(path.c_str()) == 0;
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode,
                                      ssize_t* size) const {
    size_t length = 0;
    unsigned char* data = getFileData(filename, mode, &length);
    if (size) *size = static_cast<ssize_t>(length);
    return data;
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode,
                                      size_t* size) const {
    if (size) *size = 0;
    // Checked before anything is opened, because a mode such as "w" would truncate the file.
    if (!mode || std::strchr(mode, 'r') == nullptr) {
        ENGINE_LOGW(kTag, "getFileData: mode must be a read mode");
        return nullptr;
    }
    const std::string path = fullPathForFilename(filename);
    if (isPackaged(path)) return copyOfPackaged(insidePackage(path), size);
    // Opening a directory for reading can succeed in fopen(), so anything but a regular file is
    // turned away first.
    if (path.empty() || !isRegularFile(path)) return nullptr;
    FILE* file = std::fopen(path.c_str(), mode);
    if (!file) return nullptr;
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (end < 0) {
        std::fclose(file);
        return nullptr;
    }
    const size_t length = static_cast<size_t>(end);
    // One extra byte so an empty file still gets a buffer the caller can free.
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(length + 1));
    if (!buffer) {
        std::fclose(file);
        return nullptr;
    }
    const size_t read = std::fread(buffer, 1, length, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        std::free(buffer);
        return nullptr;
    }
    buffer[read] = 0;
    // The count actually read is reported, not the length measured before, so a file that shrank
    // in between gives a shorter result.
    if (size) *size = read;
    return buffer;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    size_t size = 0;
    unsigned char* data = getFileData(filename, "rb", &size);
    if (!data) return "";
    // Built with the explicit size, so NUL bytes inside the file are kept. An empty file and a
    // missing one both give "".
    std::string text(reinterpret_cast<const char*>(data), size);
    std::free(data);
    return text;
}

}  // namespace engine
