// Reading and writing the "files.md5" manifest, and MD5 digests of downloaded files. The
// parser is the one place manifest text from servers and packages is read, so it checks
// nothing but the line syntax; callers decide which paths they accept.
#include "resources/FilesMD5.h"

#include "runtime/Utils.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

bool isFieldSeparator(char c) {
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Splits one line into its fields on runs of spaces and tabs.
std::vector<std::string> fieldsOf(const std::string& text, size_t begin, size_t end) {
    std::vector<std::string> fields;
    size_t position = begin;
    while (position < end) {
        while (position < end && isFieldSeparator(text[position])) ++position;
        const size_t start = position;
        while (position < end && !isFieldSeparator(text[position])) ++position;
        // For "a  b " this pushes "a" and "b"; the last pass only skips the trailing space, so
        // start equals position and no empty field is added.
        if (position > start) fields.push_back(text.substr(start, position - start));
    }
    return fields;
}

}  // namespace

// Empty text has no bad line, so it succeeds and empties `map`; a directory without a local list
// therefore compares as one without files.
bool parseFilesMD5(const std::string& text, FileAttrMap& map) {
    FileAttrMap parsed;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = position;
        while (end < text.size() && !isLineEnd(text[end])) ++end;
        const std::vector<std::string> fields = fieldsOf(text, position, end);
        if (!fields.empty()) {
            if (fields.size() < 3) return false;
            // A repeated path gets its earlier entry back here and has both fields overwritten.
            FileAttr& attr = parsed[fields[0]];
            attr.md5 = fields[1];
            // A minus sign survives, so "-5" yields -5; compareFilesMD5 refuses negative sizes in
            // a remote list.
            attr.size = static_cast<int64_t>(std::atoll(fields[2].c_str()));
        }
        // Steps over one terminator only. In CR LF, the LF then ends an empty line, which has no
        // fields and is skipped. Without a final terminator, position becomes size + 1 and the
        // loop ends.
        position = end + 1;
    }
    map.swap(parsed);
    return true;
}

std::string renderFilesMD5(const FileAttrMap& map) {
    std::string text;
    for (const auto& [path, attr] : map) {
        text += path;
        text += '\t';
        text += attr.md5;
        text += '\t';
        text += std::to_string(attr.size);
        text += '\n';
    }
    return text;
}

std::string md5Hex(const std::string& data) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        return "";
    }
    return Utils::ucharToHex(digest, length);
}

bool FileAttr::operator==(const FileAttr& other) const {
    return size == other.size && sameDigest(md5, other.md5);
}

bool sameDigest(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, which a signed char holds
        // for bytes above 127, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool matchesFileAttr(const std::string& data, const FileAttr& attr) {
    // Comparing sizes first spares hashing a truncated download.
    if (static_cast<int64_t>(data.size()) != attr.size) return false;
    const std::string digest = md5Hex(data);
    // sameDigest calls two empty strings equal, so without the empty check a failed md5Hex would
    // match a FileAttr whose md5 was never set.
    return !digest.empty() && sameDigest(digest, attr.md5);
}
