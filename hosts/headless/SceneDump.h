// Describes a scene tree as one line of JSON, so a test or a person can see what a
// player would: for every node its class, tag, z-order, world rectangle in points,
// visibility, opacity, colour, and — where it has one — label text, picture path,
// menu-item state ("enabled": false, "selected": true) or a switch's "on".
#pragma once

#include <json/value.h>

#include <string>

namespace engine {
class Node;
}

namespace headless {

// The node and its descendants in drawing order of siblings (z-order, then insertion).
Json::Value describeNode(engine::Node* node);

// One line (no newline inside): the running scene, or {"scene":null} without one.
std::string dumpRunningScene();

// The class name of a node without namespace qualifiers ("Sprite", "WordGameLobby").
std::string nodeClassName(const engine::Node& node);

}  // namespace headless
