// The "files.md5" manifest as servers send it: whatever the text, parsing must not crash,
// a rejected text must leave the map as it was, and an accepted one must write out in the
// stored form and read back to the same map.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "resources/FilesMD5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const FileAttrMap sentinel{{"sentinel", {"m", 1}}};
    FileAttrMap map = sentinel;
    if (!parseFilesMD5(text, map)) {
        FUZZ_CHECK(map == sentinel);
        return 0;
    }
    for (const auto& [path, attr] : map) {
        FUZZ_CHECK(!path.empty() && !attr.md5.empty());
        FUZZ_CHECK(path.find_first_of(" \t\r\n") == std::string::npos);
        FUZZ_CHECK(attr.md5.find_first_of(" \t\r\n") == std::string::npos);
        matchesFileAttr(path, attr);
    }
    FileAttrMap back;
    FUZZ_CHECK(parseFilesMD5(renderFilesMD5(map), back));
    FUZZ_CHECK(back == map);
    return 0;
}
