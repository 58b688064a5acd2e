// File access for the engine and the game: the writable directory (the hosts set it;
// created when missing), the search paths a relative name is looked up in (the writable
// directory first, then added paths, then the packaged assets root) and whole-file
// reads. The packaged assets are a folder on disk, or a package the host reads for us
// (an APK's assets): its files' full paths then start with kPackagedPrefix and are read
// only through getFileData. Main thread only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A package of read-only files that is not a folder on disk.
class PackagedFiles {
public:
    virtual ~PackagedFiles() = default;
    // The bytes of the file at a path relative to the package's root ("common/a.png");
    // false when the package has no such file.
    virtual bool read(const std::string& path, std::vector<unsigned char>& bytes) = 0;
};

class FileUtils {
public:
    static FileUtils* getInstance();

    // Always ends with "/". Until a host sets one it is the current directory.
    std::string getWritablePath() const;
    // Creates the directory (and its parents) when missing; "/" is appended if needed,
    // and a relative path is taken from the current directory and kept absolute.
    // Returns false when the directory cannot be created (the path is still taken).
    bool setWritablePath(const std::string& directory);
    // `path` from the current directory when it is relative ("" stays ""); no links are
    // resolved.
    static std::string absolutePath(const std::string& path);

    // The start of the full path of a file found in the installed package.
    static constexpr const char* kPackagedPrefix = "@assets/";

    // The packaged assets' directory, searched last.
    void setAssetsRoot(const std::string& directory);
    // Takes the package the packaged assets come from instead of the assets root folder
    // (null goes back to the folder): the package is searched last, and relative search
    // paths are looked up inside it. Each file's presence is asked of it once.
    void setPackagedFiles(std::unique_ptr<PackagedFiles> files);
    bool hasPackagedFiles() const { return packaged_ != nullptr; }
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
    FileUtils();
    ~FileUtils();
    static std::string withSlash(const std::string& directory);
    // Whether the installed package holds the file at this path inside it.
    bool packageHas(const std::string& path) const;
    // Reads a file of the package, from the last presence check when it was that file.
    bool readPackaged(const std::string& path, std::vector<unsigned char>& bytes) const;
    bool exists(const std::string& fullPath) const;
    // A malloc() copy of a packaged file, as getFileData returns it.
    unsigned char* copyOfPackaged(const std::string& path, size_t* size) const;

    std::string writablePath_;
    std::string assetsRoot_;
    std::vector<std::string> searchPaths_;
    std::unique_ptr<PackagedFiles> packaged_;
    mutable std::map<std::string, bool> packageHolds_;
    // The bytes the last presence check read, so the read that follows it needs no second
    // trip to the package.
    mutable std::string lastReadPath_;
    mutable std::vector<unsigned char> lastReadBytes_;
};

}  // namespace engine
