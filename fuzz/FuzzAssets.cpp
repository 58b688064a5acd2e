// Creating, filling and removing the fuzz targets' assets tree.
#include "FuzzAssets.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/FileUtils.h"

namespace fuzz {

namespace {

// Gives the process one temporary directory and fills it with input files. The first assetsRoot()
// call creates it, points FileUtils at it and registers its removal; writeAsset() goes through
// that call, so the tree exists before any write.
std::string makeRoot() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/wordsearch-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern + "/";
}

// The string is never deleted, so it is still valid when removeTree() runs at exit.
const std::string* g_root = nullptr;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

// Deepest entries first, links removed rather than followed.
void removeTree() {
    if (g_root) nftw(g_root->c_str(), &removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void makeParents(const std::string& path) {
    // The search starts at 1 to pass the leading slash and leaves out the last component, the file
    // itself. "/t/a/b.bin" makes "/t" and "/t/a"; directories that exist already just make mkdir
    // fail, which is ignored.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
}

}  // namespace

const std::string& assetsRoot() {
    if (!g_root) {
        g_root = new std::string(makeRoot());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setAssetsRoot(*g_root);
        files->setWritablePath(*g_root + "writable/");
        std::atexit(&removeTree);
    }
    return *g_root;
}

void writeAsset(const std::string& relative, const uint8_t* data, size_t size) {
    const std::string path = assetsRoot() + relative;
    makeParents(path);
    FILE* file = std::fopen(path.c_str(), "wb");
    // The result of fclose() counts too, because buffered bytes may reach the file only then.
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

}  // namespace fuzz
