// The result screen that takes the play scene's place when a game ends, won or lost: the
// outcome, the category just played, the stored record of the current category, type and
// difficulty (best time, score and stars: the best result), then the game just played
// (its own time and score, the hints it used, "New best!" when it became the record),
// and four tracked rows (a new game in a random category, the same game again, the
// settings, the lobby) with a close button that also leads to the lobby.
#pragma once

#include "scenes/TrackedMenuScene.h"

class FiveStarNode;

namespace engine {
class LabelTTF;
class Scene;
}  // namespace engine

class WordGameFinishedScene : public TrackedMenuScene {
public:
    static WordGameFinishedScene* create();
    static engine::Scene* scene();

    // The icon column, this far left of the centre.
    static constexpr float kIconOffset = 80.0f;
    // The "New game" row's icon (a plus on a disc: a fresh start, not a way back).
    static constexpr const char* kNewGameIcon = "common/pause/wordsearch_result_newgame.png";
    // The game's own figures stand this far below the stars, the note under them
    // kNoteGap lower; the rows follow kGameBlockHeight further down than without them.
    static constexpr float kGameLineGap = 55.0f;
    static constexpr float kNoteGap = 34.0f;
    static constexpr float kGameBlockHeight = 50.0f;

    void menuResumeCallback(engine::Ref* sender);
    void menuRestartCallback(engine::Ref* sender);
    void menuSettingCallback(engine::Ref* sender);
    void menuLobbyCallback(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);

    void onEnterTransitionDidFinish() override;

    engine::LabelTTF* getSubjectLabel() const { return subjectLabel_; }
    engine::LabelTTF* getTitleLabel() const { return titleLabel_; }
    engine::LabelTTF* getSubtitleLabel() const { return subtitleLabel_; }
    engine::LabelTTF* getBestTimeLabel() const { return bestTimeLabel_; }
    engine::LabelTTF* getScoreLabel() const { return scoreLabel_; }
    // "This game: 06:40 · 20000 Score" and the note below it ("New best!", "1 hint
    // used"; empty when neither holds).
    engine::LabelTTF* getGameLabel() const { return gameLabel_; }
    engine::LabelTTF* getNoteLabel() const { return noteLabel_; }
    FiveStarNode* getStarNode() const { return starNode_; }

protected:
    friend class engine::RefFactory;
    WordGameFinishedScene() = default;

    void initUI() override;

private:
    // The outcome and the category; returns the category label's y.
    float addOutcome();
    // The best time (with the difficulty picture), the score and the stars below the
    // category; returns the star node's y.
    float addRecord(float categoryY);
    // The game just played below the stars; returns the y the rows start from.
    float addThisGame(float starY);
    void addRows(float firstRowY);

    // Children of the layer.
    engine::LabelTTF* subjectLabel_ = nullptr;
    engine::LabelTTF* titleLabel_ = nullptr;
    engine::LabelTTF* subtitleLabel_ = nullptr;
    engine::LabelTTF* bestTimeLabel_ = nullptr;
    engine::LabelTTF* scoreLabel_ = nullptr;
    engine::LabelTTF* gameLabel_ = nullptr;
    engine::LabelTTF* noteLabel_ = nullptr;
    FiveStarNode* starNode_ = nullptr;
    engine::LabelTTF* playedLabel_ = nullptr;
    Block record_;  // the best time, the difficulty picture, the score and the stars
};
