// The play screen's answer to every finished selection, on the engine's actions: a
// selection that spells nothing shakes in red and shrinks away; a word found again
// flashes in its line's colour and its word in the list gives a small bounce; a word
// found gets a pulse over its new line and its word in the list; the last word starts a
// short celebration (every line pulses in turn, the list's words bounce) after which
// the result is shown; a hint pulses over the cell of its word's first letter. Each answer plays its own soft sound. The marks it draws are
// children of the play layer above the grid's cached drawing, so the grid's texture is
// not redrawn for them, and each removes itself when its actions end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class DrawNode;
class Node;
}  // namespace engine

class PlayFeedback {
public:
    enum class Answer { None, Missed, FoundAgain, Found, Won };

    static constexpr const char* kMissedSound = "fx-miss";
    static constexpr const char* kFoundAgainSound = "fx-again";
    static constexpr int kMarkZOrder = 90;  // above the grid, below the selection line
    static constexpr int kMarkTag = 7100;   // every mark this class draws
    // How long the celebration runs before the result is shown, in seconds.
    static constexpr float kCelebrationSeconds = 1.2f;
    static constexpr float kLineRadius = 22.0f;

    // Draws into `layer` (not owned; the play layer, which owns this object).
    explicit PlayFeedback(engine::Node* layer) : layer_(layer) {}

    // A selection of at least two cells from `from` to `to` (cell centres) that spells
    // no word.
    void missed(const engine::Vec2& from, const engine::Vec2& to);
    // A word already found selected again; `word` is its label in the list, or null.
    void foundAgain(const engine::Vec2& from, const engine::Vec2& to, const engine::Color4F& colour,
                    engine::Node* word);
    // A word just found, its line from `from` to `to` in `colour`.
    void found(const engine::Vec2& from, const engine::Vec2& to, const engine::Color4F& colour,
               engine::Node* word);
    // The last word found: every found line (pairs of ends, with their colours) pulses
    // in turn and the words bounce; `then` runs once the celebration is over.
    struct Line {
        engine::Vec2 from, to;
        engine::Color4F colour;
    };
    void celebrate(const std::vector<Line>& lines, const std::vector<engine::Node*>& words,
                   std::function<void()> then);

    // A hint: a ring pulsing three times over the cell centred at `cell`, `radius` points
    // across half a cell.
    void hint(const engine::Vec2& cell, float radius);

    // The last answer given, for tests and tools.
    Answer lastAnswer() const { return last_; }

private:
    // A mark of one segment, drawn about its own centre so it shakes and scales in place.
    engine::DrawNode* addMark(const engine::Vec2& from, const engine::Vec2& to,
                              const engine::Color4F& colour, float radius);
    static void bounce(engine::Node* word, float delay);

    engine::Node* layer_;
    Answer last_ = Answer::None;
};
