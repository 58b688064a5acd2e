// A temporary directory for one test, removed with everything in it afterwards, and
// small file helpers the storage tests share.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

// Makes a uniquely named directory under the base on construction and deletes it by shell command
// on destruction, so paths taken from it are good only during the object's lifetime.
class TempDir {
public:
    explicit TempDir(const std::string& base = "/tmp")
    {
        std::string pattern = base + "/wsstorage-XXXXXX";
        // mkdtemp overwrites the six X characters in place, hence the writable buffer; on failure
        // it returns null and dir stays empty, which the destructor checks.
        char* made = mkdtemp(&pattern[0]);
        dir = made ? made : "";
    }
    ~TempDir()
    {
        if (!dir.empty()) {
            std::string command = "rm -rf '" + dir + "'";
            (void)std::system(command.c_str());
        }
    }
    // A copy would delete the same directory a second time, while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

inline std::string readWholeFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True for directories too, since F_OK tests only existence.
inline bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
