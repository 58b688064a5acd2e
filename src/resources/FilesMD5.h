// The "files.md5" manifest of a resource directory: one line per file with its path, its
// MD5 digest and its size. parseFilesMD5 reads the text as servers and packages write it
// (fields split by runs of spaces and tabs, lines by CR and/or LF, later lines win);
// renderFilesMD5 writes the form the updater stores (sorted, tab-separated). Also the MD5
// digest of downloaded bytes, through OpenSSL's EVP interface.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// One file as a manifest lists it.
struct FileAttr {
    std::string md5;
    int64_t size = 0;

    // Digests are hexadecimal, so their letters' case carries no meaning.
    bool operator==(const FileAttr& other) const;
};

using FileAttrMap = std::map<std::string, FileAttr>;

// Parses `text` into a fresh map and, on success, replaces `map` with it. A line with fewer
// than three fields makes the whole text invalid (false, `map` unchanged). Text after the
// size is ignored; a size that is not a number counts as 0, as atoll reads it.
bool parseFilesMD5(const std::string& text, FileAttrMap& map);

// One line per file in ascending byte order of the path: path TAB md5 TAB size LF.
std::string renderFilesMD5(const FileAttrMap& map);

// The MD5 digest of `data` in 32 lower-case hexadecimal digits; "" if OpenSSL fails.
std::string md5Hex(const std::string& data);

// Whether two digests spell the same hexadecimal number, ignoring the case of the letters.
bool sameDigest(const std::string& a, const std::string& b);

// Whether downloaded bytes are the file the manifest describes: the size matches and the
// digest matches, ignoring the case of the hexadecimal digits.
bool matchesFileAttr(const std::string& data, const FileAttr& attr);
