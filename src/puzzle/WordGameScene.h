// The screen on which a puzzle is played: a title bar (pause button, clock, best time,
// difficulty picture, words found), the letter grid, the selection band and the list of
// words to find. It builds a fresh puzzle from the current category, type and difficulty,
// maps the finger to cells along the eight directions and draws the selection; the
// puzzle's Board checks every finished selection and keeps the found words. It draws
// found words, runs the game clock once a second while on stage, and ends the game once,
// when the board is finished or the blitz clock runs out. While the game runs it keeps
// its puzzle with the installed puzzle keeper (on going to the background, on the pause
// and after each word found) and drops it when the game ends, so a player can continue
// it after the process was ended; a new puzzle drops any kept one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "puzzle/Board.h"
#include "puzzle/FirstWordHint.h"
#include "puzzle/Grid.h"
#include "puzzle/KeptPuzzle.h"
#include "puzzle/PlayFeedback.h"
#include "puzzle/PlayLayout.h"
#include "puzzle/Question.h"

class wordsearch;

namespace engine {
class CachedDrawingNode;
class DrawNode;
class LabelTTF;
class Menu;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class WordGameScene : public engine::Layer {
public:
    // Where a word was found: the question, the two ends of the player's selection and
    // the colour of the line drawn over it.
    struct FoundWord {
        int question = -1;
        Grid from;
        Grid to;
        engine::Color4F colour;
    };

    // Tags of the children other code looks up: a grid letter (a child of the grid node)
    // has rows * col + row, the label of question i (a child of this layer) has
    // kQuestionTagBase + i.
    static constexpr int kQuestionTagBase = 1000;
    static constexpr int kTouchPriority = 1;
    static constexpr float kLineRadius = 22.0f;
    static constexpr const char* kClockKey = "updateWordSearchTime";
    // Posted by the application as it goes to the background: a game in play keeps its
    // puzzle.
    static constexpr const char* kEnterBackgroundEvent = "event_come_to_background";
    // While the clock runs the puzzle is kept this often (seconds of play), its clock
    // charged ahead to where it will stand at the next keep: a process ended between two
    // keeps gives back no time (a blitz game continues with no more time than it had,
    // a classical one at most this much later).
    static constexpr float kKeepEverySeconds = 3.0f;

    // A scene holding a new play layer with a puzzle of the current category.
    static engine::Scene* scene();
    static WordGameScene* create();

    // A scene holding the daily puzzle of a day (DailyPuzzle's day numbers): its category
    // and difficulty become the current ones, the game classical, and its words and grid
    // are drawn from the day's stream. Null with an empty catalogue.
    static engine::Scene* dailyScene(int64_t day);
    // The local calendar day now, by the game's wall clock.
    static int64_t today();
    // The day of the daily puzzle in play, -1 for any other puzzle.
    int64_t getDailyDay() const { return dailyDay_; }

    // A play layer over a given letter grid instead of a generated one: rowsTopFirst
    // holds one string per grid row as seen on screen, top row first, each as long as the
    // current difficulty's side; questions are the words to find. Null when the rows do
    // not match the difficulty's grid. For tests and scripted sessions.
    static WordGameScene* createWithLetters(const std::vector<std::string>& rowsTopFirst,
                                            const std::vector<std::string>& questions);
    static engine::Scene* sceneWithLetters(const std::vector<std::string>& rowsTopFirst,
                                           const std::vector<std::string>& questions);

    // A play layer that continues a kept puzzle: the puzzle's category, game type and
    // difficulty become the current ones, its letters and words are shown, its found
    // words marked with their lines and colours, in the order they were found, and the
    // clock stands where it stood. Null when the puzzle does not fit its difficulty's
    // grid. The kept puzzle stays kept: the game goes on.
    static WordGameScene* createFromKept(const KeptPuzzle& puzzle);
    static engine::Scene* sceneFromKept(const KeptPuzzle& puzzle);

    ~WordGameScene() override;

    bool init() override;

    // Title colour of a category (by id modulo 10) and answer line colour of a question
    // (by its position modulo 8).
    static engine::Color4B getTitleColor(int subjectId);
    static engine::Color4F getLineColor(int index);
    // The title colour in the look in use: darkened under the high-contrast look until
    // white on it reaches 4.5:1.
    static engine::Color4B titleColourForLook(int subjectId);

    // Cell under a point in GL coordinates, or (-1, -1) outside the grid.
    Grid getGrid(const engine::Vec2& point) const;
    // Centre of a cell in GL coordinates.
    engine::Vec2 getPos(const Grid& grid) const;
    static bool isValidGrid(const Grid& grid);
    // True for a valid cell other than the current end cell that lies on the start cell's
    // row, column or one of its two diagonals.
    bool isValidNewGrid(const Grid& grid) const;
    // The letters from the start cell to the end cell of the current selection.
    std::string getMoveLineChars() const;
    void drawMoveline(const Grid& grid);
    void checkAnswer();
    // Rates and stores the game, plays the end sound and shows the result (showResultScene).
    // Only the first call does anything.
    void gameOver();
    void updateWordSearchTime(float elapsed);
    void pauseBtnCallBack(engine::Ref* sender);
    // The title bar's hint button: marks the first letter of a word not found yet with a
    // pulse, at the game's cost (GameConfigs::useHint); nothing once the game ended or
    // when no word is left on the board.
    void hintBtnCallBack(engine::Ref* sender);
    static constexpr const char* kHintPicture = "common/play/wordsearch_play_hint.png";

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The puzzle as it stands, as it is kept; chargedSeconds moves the clock that much
    // further on (down in blitz, never to zero or below, up in classical).
    KeptPuzzle keptPuzzle(float chargedSeconds = 0) const;

    // State, for tests and tools.
    const Board& getBoard() const { return board_; }
    const std::vector<Question>& getQuestions() const { return board_.questions(); }
    int getFoundCount() const { return board_.foundCount(); }
    bool isGameOver() const { return gameEnded_; }
    const engine::Rect& getGridRect() const { return gridRect_; }
    const Grid& getStartGrid() const { return startGrid_; }
    const Grid& getEndGrid() const { return endGrid_; }
    int getRows() const { return rows_; }
    int getColumns() const { return columns_; }
    // The letter in a cell when it is an ASCII letter, 0 for any other letter and outside
    // the grid; letterTextAt gives any letter as UTF-8 ("" outside).
    char letterAt(const Grid& grid) const;
    std::string letterTextAt(const Grid& grid) const;
    // The node holding the grid's background, letters and found words' lines, drawn
    // from a texture while none of them changes.
    engine::CachedDrawingNode* getGridNode() const { return gridNode_; }
    // The label of a cell's letter, null outside the grid.
    engine::LabelTTF* getLetterLabel(const Grid& grid) const;
    engine::DrawNode* getMoveLine() const { return moveLine_; }
    engine::LabelTTF* getSelectedLabel() const { return selectedLabel_; }
    // The newcomer's hint in the band, null once a first word was ever found.
    engine::LabelTTF* getFirstWordHintLabel() const { return firstWordHint_.label(); }
    engine::LabelTTF* getTimeLabel() const { return timeLabel_; }
    engine::LabelTTF* getBestTimeLabel() const { return bestTimeLabel_; }
    engine::LabelTTF* getFoundCountLabel() const { return foundCountLabel_; }
    // The words found so far, in the order they were found.
    const std::vector<FoundWord>& getFoundWords() const { return foundWords_; }
    // The node of the answer lines and the node of the word list's highlights, in the
    // order they were made (each on the first word found).
    const std::vector<engine::DrawNode*>& getAnswerMarks() const { return answerMarks_; }
    // The answers to the selections (the last one given, the marks it set going).
    const PlayFeedback& getFeedback() const { return *feedback_; }
    // The words hinted at, in the order of the hints.
    const std::vector<int>& getHintedWords() const { return hintedWords_; }
    // Whether a won game's celebration runs (the result follows it).
    bool isCelebrating() const { return celebrating_; }

protected:
    friend class engine::RefFactory;
    WordGameScene();

private:
    struct FixedLetters {
        std::vector<std::string> rowsTopFirst;
        std::vector<std::string> questions;
        std::vector<KeptPuzzle::Word> hidden;  // where the words lie, when known
    };

    bool initWithFixedLetters(const FixedLetters& letters);
    bool initFromKept(const KeptPuzzle& puzzle);
    bool initDaily(int64_t day);
    void initGrid(const PlayLayout& layout);
    void initData();
    void initWordSearch();
    void fillGenerator(std::vector<std::string>& questionTexts);
    void initLetterLabels(float fontSize);
    void initQuestionLabels(const PlayLayout& layout);
    void initTitleLayer();
    void prepareGlyphs();
    void addColourAreas(const PlayLayout& layout);
    void addTitleItems(engine::Node* titleBar);
    // The hint button centred at x in the title bar.
    engine::Menu* addHintButton(engine::Node* titleBar, float x);

    Grid gridForTouch(engine::Touch* touch) const;
    bool isSelectingTouch(const engine::Touch* touch) const;
    void showSelection();
    void dropSelection();
    void markFound(int questionIndex);
    // A selection of more than one cell that found nothing: it spells a word found
    // before, or nothing.
    void answerUnfoundSelection();
    engine::Node* questionLabel(int questionIndex);
    // The last word found: the celebration, then the result.
    void celebrateWin();
    // Marks a question found with its line from one cell to another in a colour; false
    // (nothing drawn) when the board does not take it.
    bool showFound(int questionIndex, const Grid& from, const Grid& to,
                   const engine::Color4F& colour);
    // Gives the puzzle to the installed keeper while the game runs, and takes it back.
    void keepPuzzle(float chargedSeconds = 0) const;
    // Going to the background (or the host ending): the puzzle is kept as it stands and
    // a game in play is covered by the pause scene, so a return finds the clock stopped
    // (not when the game's own interstitial paused the host).
    void enterBackground();
    static void dropKeptPuzzle();
    void highlightQuestionLabel(int questionIndex, const engine::Color4F& colour);
    engine::DrawNode* batchedMarks(engine::DrawNode*& marks, engine::Node* parent);
    void stopGame();
    // Counts the game that just ended in the statistics' tally (and the daily puzzle's
    // day, when it was one and was won).
    void recordTally(const GameOutcome& game) const;

    // The play screen's two scene changes, through the scene table: the result scene
    // takes this scene's place; the pause scene is pushed over it (not once the game has
    // ended). Without such a scene in the table the play screen stays.
    void showResultScene();
    void showPauseScene();

    float cellWidth_ = 0.0f;
    float cellHeight_ = 0.0f;
    std::unique_ptr<wordsearch> wordSearch_;
    engine::Rect gridRect_;
    engine::CachedDrawingNode* gridNode_ = nullptr;  // a child of this layer
    engine::DrawNode* moveLine_ = nullptr;
    Grid startGrid_;
    Grid endGrid_;
    engine::LabelTTF* selectedLabel_ = nullptr;
    FirstWordHint firstWordHint_;
    engine::LabelTTF* timeLabel_ = nullptr;
    engine::LabelTTF* bestTimeLabel_ = nullptr;
    engine::LabelTTF* foundCountLabel_ = nullptr;
    engine::Sprite* modeSprite_ = nullptr;
    Board board_;  // the puzzle's letters, words and found state
    engine::Color4F highlightColour_;

    int rows_ = 0;
    int columns_ = 0;
    // Set while a touch that began on a grid cell is down: only such a touch moves the
    // selection or is checked when it ends.
    bool selecting_ = false;
    intptr_t selectingTouch_ = 0;  // the id of the touch that makes the selection
    bool gameEnded_ = false;
    bool resultShown_ = false;
    bool celebrating_ = false;
    float secondsSinceKeep_ = 0;
    std::vector<int> hintedWords_;
    int64_t dailyDay_ = -1;
    std::unique_ptr<PlayFeedback> feedback_;
    bool continuing_ = false;  // built from a kept puzzle: nothing to drop
    int subjectId_ = 0;
    int gameType_ = 0;
    int difficulty_ = 0;
    std::unique_ptr<FixedLetters> fixedLetters_;
    std::vector<FoundWord> foundWords_;
    std::vector<engine::DrawNode*> answerMarks_;  // children of the grid node and this layer
    engine::DrawNode* answerLines_ = nullptr;
    engine::DrawNode* questionHighlights_ = nullptr;
};
