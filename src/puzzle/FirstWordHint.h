// The newcomer's hint on the play screen: one line, "Drag along a row, a column or a
// diagonal", in the selection band until the player's first word is found, on whichever
// puzzle that is; the engine setting kFoundKey remembers it, so the hint is never shown
// again, in this run or a later one. While a selection's letters are shown in the band
// the hint gives way to them.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class LabelTTF;
class Node;
}  // namespace engine

class FirstWordHint {
public:
    static constexpr const char* kFoundKey = "first_word_found";
    static constexpr const char* kText = "Drag along a row, a column or a diagonal";

    // Adds the hint to parent, centred at `at` and no wider than maxWidth, unless a word
    // was found before.
    void addTo(engine::Node* parent, const engine::Vec2& at, float maxWidth, int zOrder);
    // The band shows a selection's letters (true) or nothing (false).
    void selectionShown(bool shown);
    // A word was found: remembered, and the hint goes.
    void wordFound();

    // The hint's label, null when it is not shown.
    engine::LabelTTF* label() const { return label_; }

private:
    engine::LabelTTF* label_ = nullptr;  // a child of the parent
};
