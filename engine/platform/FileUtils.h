// File access for the engine and the game: the writable directory (the hosts set it;
// created when missing), the search paths a relative name is looked up in (the writable
// directory first, then added paths, then the packaged assets root) and whole-file
// reads. Main thread only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Always ends with "/". Until a host sets one it is the current directory.
    std::string getWritablePath() const;
    // Creates the directory (and its parents) when missing; "/" is appended if needed.
    // Returns false when the directory cannot be created (the path is still taken).
    bool setWritablePath(const std::string& directory);

    // The packaged assets' directory, searched last.
    void setAssetsRoot(const std::string& directory);
    const std::string& getAssetsRoot() const { return assetsRoot_; }
    // Extra directories searched after the writable one and before the assets root.
    // Relative ones are taken relative to the assets root.
    void addSearchPath(const std::string& directory, bool front = false);
    void setSearchPaths(const std::vector<std::string>& directories);
    // Every directory searched, in order, each ending with "/".
    std::vector<std::string> getSearchPaths() const;

    // The full path of a file: an absolute name as it is, a relative one from the first
    // search path that holds it; "" when none does.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;

    // The whole file in a buffer from malloc() that the caller frees; null (and size 0)
    // when the file is missing or unreadable. mode is an fopen read mode ("rb").
    unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size) const;
    unsigned char* getFileData(const std::string& filename, const char* mode, size_t* size) const;
    // The whole file as text; "" when missing.
    std::string getStringFromFile(const std::string& filename) const;

private:
    FileUtils() = default;
    static std::string withSlash(const std::string& directory);

    std::string writablePath_;
    std::string assetsRoot_;
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
