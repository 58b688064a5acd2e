// The property-list reader that sprite sheets and frame animations go through: any text
// is either read or refused, never crashes, and a value it reads never nests deeper
// than the reader's bound.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/render/PropertyList.h"

namespace {

int depthOf(const engine::PlistValue& value) {
    int deepest = 0;
    for (const engine::PlistValue& item : value.asArray()) {
        const int depth = depthOf(item);
        if (depth > deepest) deepest = depth;
    }
    for (const auto& entry : value.asDictionary()) {
        const int depth = depthOf(entry.second);
        if (depth > deepest) deepest = depth;
    }
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PlistValue value;
    std::string error;
    const bool read = engine::parsePropertyList(
        std::string(reinterpret_cast<const char*>(data), size), &value, &error);
    FUZZ_CHECK(read || !error.empty());
    if (read) FUZZ_CHECK(depthOf(value) <= engine::kMaxPropertyListDepth);
    return 0;
}
