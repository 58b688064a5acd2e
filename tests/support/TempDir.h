// A fresh directory under the system's temporary directory for one test, removed with
// everything in it when the test ends. Shared by every test folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "wordsearch-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing "/"; empty when it could not be made.
    const std::string& path() const { return root_; }
    // The path of a file or folder inside it.
    std::string operator/(const std::string& relative) const { return root_ + "/" + relative; }

    // Writes a file at a path relative to the directory, creating its folders.
    void write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path file = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

private:
    std::string root_;
};
