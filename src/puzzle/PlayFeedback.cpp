// The marks and actions of each answer, and their sounds.
#include "puzzle/PlayFeedback.h"

#include "audio/AudioPlayer.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/DrawNode.h"

using engine::Color4F;
using engine::Vec2;

namespace {

// Turns the outcome of a selection into short-lived drawing on the play layer. Each entry point
// has addMark build a node, then runs a Sequence on it whose last step takes it off again.
// foundAgain, found and celebrate also bounce the words' labels, which belong to the caller. All
// the answers but hint record themselves in last_.
const Color4F kMissedColour(0.9f, 0.15f, 0.15f, 0.45f);
const Color4F kHintColour(1.0f, 0.6f, 0.1f, 0.5f);

// Hides or shows a node as a step of a sequence.
engine::CallFunc* visibleStep(engine::Node* node, bool visible) {
    return engine::CallFunc::create([node, visible] { node->setVisible(visible); });
}

// Placed last in each sequence that uses it, because the captured pointer is the very node running
// the sequence and no later step may touch it.
engine::CallFunc* removeStep(engine::Node* node) {
    return engine::CallFunc::create([node] { node->removeFromParent(); });
}

// Replaces the alpha instead of scaling it, so a mark's strength doesn't depend on the alpha the
// line's colour came with.
Color4F opaque(Color4F colour, float alpha) {
    colour.a = alpha;
    return colour;
}

}  // namespace

engine::DrawNode* PlayFeedback::addMark(const Vec2& from, const Vec2& to, const Color4F& colour,
                                        float radius) {
    engine::DrawNode* mark = engine::DrawNode::create();
    // The ends are drawn relative to their midpoint and the node is placed there: (100, 200) to
    // (300, 200) becomes (-100, 0) to (100, 0) at (200, 200). Drawn in layer coordinates, the mark
    // would slide towards the layer's origin as it shrinks.
    const Vec2 centre((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f);
    mark->drawSegment(Vec2(from.x - centre.x, from.y - centre.y),
                      Vec2(to.x - centre.x, to.y - centre.y), radius, colour);
    mark->setPosition(centre);
    layer_->addChild(mark, kMarkZOrder, kMarkTag);
    return mark;
}

void PlayFeedback::bounce(engine::Node* word, float delay) {
    if (!word) return;
    // A label bounced again in mid-bounce would otherwise keep its enlarged scale and run two
    // scalings at once. This ends every other action on the label too.
    word->stopAllActions();
    word->setScale(1.0f);
    word->runAction(engine::Sequence::create({
        engine::DelayTime::create(delay),
        engine::ScaleTo::create(0.1f, 1.25f),
        engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1.0f)),
    }));
}

void PlayFeedback::missed(const Vec2& from, const Vec2& to) {
    last_ = Answer::Missed;
    AudioPlayer::getInstance()->playEffectByKey(kMissedSound);
    engine::DrawNode* mark = addMark(from, to, kMissedColour, kLineRadius);
    // The moves sum to zero (8 - 16 + 16 - 8), so the mark is back on the selected cells before it
    // shrinks.
    mark->runAction(engine::Sequence::create({
        engine::MoveBy::create(0.04f, Vec2(8, 0)),
        engine::MoveBy::create(0.08f, Vec2(-16, 0)),
        engine::MoveBy::create(0.08f, Vec2(16, 0)),
        engine::MoveBy::create(0.04f, Vec2(-8, 0)),
        engine::ScaleTo::create(0.12f, 0.0f),
        removeStep(mark),
    }));
}

void PlayFeedback::foundAgain(const Vec2& from, const Vec2& to, const Color4F& colour,
                              engine::Node* word) {
    last_ = Answer::FoundAgain;
    AudioPlayer::getInstance()->playEffectByKey(kFoundAgainSound);
    engine::DrawNode* mark = addMark(from, to, opaque(colour, 0.8f), kLineRadius);
    // Two blinks that end visible, so that the shrinking can be seen.
    mark->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.08f),
        visibleStep(mark, false),
        engine::DelayTime::create(0.08f),
        visibleStep(mark, true),
        engine::DelayTime::create(0.08f),
        visibleStep(mark, false),
        engine::DelayTime::create(0.08f),
        visibleStep(mark, true),
        engine::ScaleTo::create(0.12f, 0.0f),
        removeStep(mark),
    }));
    bounce(word, 0);
}

void PlayFeedback::found(const Vec2& from, const Vec2& to, const Color4F& colour,
                         engine::Node* word) {
    last_ = Answer::Found;
    engine::DrawNode* mark = addMark(from, to, opaque(colour, 0.35f), kLineRadius + 6);
    mark->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.12f, 1.12f),
        engine::ScaleTo::create(0.18f, 1.0f),
        engine::ScaleTo::create(0.1f, 0.0f),
        removeStep(mark),
    }));
    bounce(word, 0);
}

void PlayFeedback::celebrate(const std::vector<Line>& lines,
                             const std::vector<engine::Node*>& words, std::function<void()> then) {
    last_ = Answer::Won;
    // Spreads the starts over 0.6 s. A mark itself lasts 0.6 s, so the last one is gone before
    // kCelebrationSeconds: with 10 lines the step is 0.06, the last starts at 0.54 and ends at
    // 1.14.
    const float step = lines.empty() ? 0 : 0.6f / static_cast<float>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        engine::DrawNode* mark =
            addMark(lines[i].from, lines[i].to, opaque(lines[i].colour, 0.5f), kLineRadius + 4);
        // Keeps the mark unseen while it waits for its turn.
        mark->setScale(0.0f);
        mark->runAction(engine::Sequence::create({
            engine::DelayTime::create(step * static_cast<float>(i)),
            engine::EaseBackOut::create(engine::ScaleTo::create(0.25f, 1.0f)),
            engine::DelayTime::create(0.2f),
            engine::ScaleTo::create(0.15f, 0.0f),
            removeStep(mark),
        }));
    }
    for (size_t i = 0; i < words.size(); ++i) bounce(words[i], 0.05f * static_cast<float>(i));
    // Runs on the layer, not on a mark, so `then` is still called when there are no lines;
    // stopping the layer's actions early would drop that call.
    layer_->runAction(engine::Sequence::create({
        engine::DelayTime::create(kCelebrationSeconds),
        engine::CallFunc::create(std::move(then)),
    }));
}

void PlayFeedback::hint(const Vec2& cell, float radius) {
    // Both ends are the same cell, which makes a segment of no length.
    engine::DrawNode* mark = addMark(cell, cell, kHintColour, radius);
    mark->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.18f, 1.2f),
        engine::ScaleTo::create(0.18f, 0.85f),
        engine::ScaleTo::create(0.18f, 1.2f),
        engine::ScaleTo::create(0.18f, 0.85f),
        engine::ScaleTo::create(0.18f, 1.2f),
        engine::ScaleTo::create(0.2f, 0.0f),
        removeStep(mark),
    }));
}
