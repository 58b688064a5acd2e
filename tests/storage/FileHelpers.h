// Small file helpers the storage tests share.
#pragma once

#include <unistd.h>
#include <fstream>
#include <iterator>
#include <string>

// A file that cannot be opened reads as an empty string, just like an empty one.
inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A dangling symbolic link counts as missing, because access follows links.
inline bool fileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}
