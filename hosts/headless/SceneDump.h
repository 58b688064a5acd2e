// Describes a scene tree as one line of JSON, so a test or a person can see what a
// player would: for every node its class, tag, z-order, world rectangle in points,
// visibility, opacity, colour, and — where it has one — label text, picture path,
// menu-item state ("enabled": false, "selected": true) or a switch's "on". A node that a
// clipping node around it partly or wholly hides also gives the part left visible as
// "shown" (zero-sized when nothing of it shows). The host's game may add facts of its
// own nodes (a tracked row's index and pressed state, say).
#pragma once

#include <json/value.h>

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace headless {

// Adds the game's own facts of a node to its description; may be empty.
using NodeDescriber = std::function<void(engine::Node* node, Json::Value& out)>;

// The node and its descendants in drawing order of siblings (z-order, then insertion).
Json::Value describeNode(engine::Node* node, const NodeDescriber& extra = {});

// One line (no newline inside): the running scene, or {"scene":null} without one.
std::string dumpRunningScene(const NodeDescriber& extra = {});

// The class name of a node without namespace qualifiers ("Sprite", "WordGameLobby").
std::string nodeClassName(const engine::Node& node);

}  // namespace headless
