// A fresh directory under the system's temporary directory, removed with its contents
// when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "runtime-test-XXXXXX").string();
        root = mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing "/".
    const std::string& path() const { return root; }
    std::string operator/(const std::string& relative) const { return root + "/" + relative; }

private:
    std::string root;
};
