// How the game's scenes reach one another without including each other, and the one way
// every scene change of the game is made.
//
// The table holds one factory per scene; the application fills it at launch and tests
// fill it with what they need. A scene asks for a change through replace, push, pop or
// popAndReplace, naming itself (any node of its tree): the change is made only while that
// scene is the one on screen and no other change waits for the next frame. A second
// choice in the same frame (a double tap, a finger lifted twice before the frame, a
// tracker going on through its rows after a callback) is therefore refused and logged,
// so no scene is pushed twice and nothing is popped past the bottom of the stack; the
// factory is not even called, so no scene is built only to be dropped.
#pragma once

#include <functional>
#include <vector>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace SceneFlow {

using Factory = std::function<engine::Scene*()>;

struct Table {
    Factory lobby;
    Factory selectSubject;  // the category selection
    Factory play;
    Factory continuePlay;  // the play scene of the kept puzzle
    Factory pause;
    Factory result;
    Factory settings;
    Factory statistics;
};

// The game's table (empty until filled).
Table& table();

// True while the scene of `from` is the running scene and no change is pending.
bool mayChangeScene(const engine::Node* from);

// Each returns whether the change was recorded (it takes effect at the next frame):
// false when the scene of `from` may not change scene now, when the factory is empty or
// built nothing, or when the director refused (the last scene is never popped).
bool replace(const engine::Node* from, const Factory& next);
bool push(const engine::Node* from, const Factory& next);
bool pop(const engine::Node* from);
// Builds the next scene, pops the scene of `from` and puts the next scene in place of the
// one it covered, so the stack is as deep as before `from` was pushed.
bool popAndReplace(const engine::Node* from, const Factory& next);

// ---- The back key ----------------------------------------------------------------------
// What the host's back key does is kept beside the scene table, one entry per screen: the
// application fills it at launch (each entry names the screen's layer class and the
// screen's own back step), tests fill it with what they need.

// Carries out a screen's back step on its layer; returns whether the game took the key
// (false lets the host leave the application).
using BackStep = std::function<bool(engine::Node* layer)>;

struct BackEntry {
    // Whether a layer is the one this entry is for.
    std::function<bool(const engine::Node* layer)> matches;
    BackStep step;
};

// The game's back key entries (empty until filled).
std::vector<BackEntry>& backTable();

// An entry for the screens whose layer is a Layer (or derives from it).
template <class Layer>
void onBack(std::function<bool(Layer& layer)> step) {
    backTable().push_back(BackEntry{
        [](const engine::Node* node) { return dynamic_cast<const Layer*>(node) != nullptr; },
        [step](engine::Node* node) { return step(*static_cast<Layer*>(node)); }});
}

// The back key on the screen shown now: a scene change still waiting for the next frame
// (one the press before asked for) takes effect first, then the running scene's children
// are asked, topmost first, and the first one with an entry takes its step. So presses
// with no frame between them each act on the screen the one before left, and each
// answers for itself. False when no child of the running scene has an entry, or there is
// no running scene.
bool handleBackKey();

}  // namespace SceneFlow
