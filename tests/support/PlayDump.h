// The play scene in a headless host's dump: its layer's own children and those of its
// grid node (the grid's background, letters and lines), where a script finds the letters,
// the words and the title bar. Shared by the end-to-end test folders.
#pragma once

#include <json/value.h>

#include <vector>

namespace playdump {

// The play layer's children in order, each grid node followed by its own children.
inline std::vector<const Json::Value*> playChildren(const Json::Value& play) {
    std::vector<const Json::Value*> out;
    for (const Json::Value& child : play["children"]) {
        out.push_back(&child);
        if (child["class"].asString() != "CachedDrawingNode") continue;
        for (const Json::Value& part : child["children"]) out.push_back(&part);
    }
    return out;
}

}  // namespace playdump
