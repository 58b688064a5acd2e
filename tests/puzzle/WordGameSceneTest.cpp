// The play scene driven like a player drives it: fingers through the GL view, frames on
// a virtual clock, sounds read back from the recording backend, results from a real
// records database.
#include "puzzle/WordGameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlaySceneFixture.h"
#include "engine/base/Director.h"
#include "engine/scene/CachedDrawingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PlayFeedback.h"
#include "puzzle/PlayLook.h"
#include "storage/GameData.h"

namespace playtest {
namespace {

using Sounds = std::vector<std::string>;

// An easy (9 x 9) grid, top row first. CAT lies on the top row and again, reversed, on
// row 3; DOG runs down the left column; OWL climbs a diagonal; EMU sits on the bottom row.
const std::vector<std::string> kLetters = {
    "CATZZZZZZ",  // row 8
    "DZZZZZZZZ",  // row 7
    "OZZZZZZZZ",  // row 6
    "GZZZZZZZZ",  // row 5
    "ZZZZZZZZZ",  // row 4
    "ZZZTACLZZ",  // row 3
    "ZZZZZWZZZ",  // row 2
    "ZZZZOZZZZ",  // row 1
    "EMUZZZZZZ",  // row 0
};
const std::vector<std::string> kQuestions = {"CAT", "DOG", "OWL", "EMU"};

const Grid kCatStart(8, 0), kCatEnd(8, 2);
const Grid kDogStart(7, 0), kDogEnd(5, 0);
const Grid kOwlStart(1, 4), kOwlEnd(3, 6);
const Grid kEmuStart(0, 0), kEmuEnd(0, 2);

class WordGameSceneTest : public PlaySceneFixture {
protected:
    WordGameScene* start() {
        WordGameScene* layer = startScene(kLetters, kQuestions);
        takeSounds();
        return layer;
    }
    std::string selectedText() const { return scene->getSelectedLabel()->getString(); }
    std::string foundText() const { return scene->getFoundCountLabel()->getString(); }
    void findAllBut(const Grid& skippedStart) {
        const std::pair<Grid, Grid> words[] = {
            {kCatStart, kCatEnd}, {kDogStart, kDogEnd}, {kOwlStart, kOwlEnd}, {kEmuStart, kEmuEnd}};
        for (const auto& word : words) {
            if (word.first != skippedStart) dragLine(word.first, word.second);
        }
    }
};

TEST_F(WordGameSceneTest, FixedLettersMustMatchTheDifficultysGrid) {
    EXPECT_EQ(WordGameScene::createWithLetters({"CAT"}, kQuestions), nullptr);
    std::vector<std::string> shortRow = kLetters;
    shortRow[4] = "ZZZ";
    EXPECT_EQ(WordGameScene::createWithLetters(shortRow, kQuestions), nullptr);
}

TEST_F(WordGameSceneTest, LettersAndQuestionsCarryTheirTagsAndPlaces) {
    ASSERT_NE(start(), nullptr);
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            auto* label =
                dynamic_cast<engine::LabelTTF*>(scene->getGridNode()->getChildByTag(9 * x + y));
            ASSERT_NE(label, nullptr) << x << "," << y;
            EXPECT_EQ(label->getString(), std::string(1, kLetters[8 - y][x]));
            EXPECT_EQ(label->getPosition(), scene->getPos(Grid(y, x)));
            EXPECT_EQ(scene->getGrid(label->getPosition()), Grid(y, x));
        }
    }
    for (int i = 0; i < 4; ++i) {
        auto* label = dynamic_cast<engine::LabelTTF*>(scene->getChildByTag(1000 + i));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), kQuestions[i]);
    }
    EXPECT_EQ(foundText(), "0 / 4");
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:00");
    EXPECT_EQ(scene->getBestTimeLabel()->getString(), "?");
}

TEST_F(WordGameSceneTest, PointsMapToCellsOnlyInsideTheGrid) {
    ASSERT_NE(start(), nullptr);
    const engine::Rect grid = scene->getGridRect();
    EXPECT_EQ(grid.origin.x, 0);
    EXPECT_EQ(grid.size, engine::Size(640, 640));
    const float bottom = grid.origin.y;
    const float top = grid.getMaxY();
    struct Case {
        engine::Vec2 point;
        Grid cell;
    };
    const Case cases[] = {
        {{0, bottom}, Grid(0, 0)},  // bottom-left corner
        {{640, top}, Grid(8, 8)},   // top-right, edge included
        {{639, bottom + 1}, Grid(0, 8)}, {{320, bottom - 0.5f}, Grid()},  // word list just below
        {{320, top + 0.5f}, Grid()},                                      // selection band above
        {{-0.5f, bottom + 300}, Grid()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scene->getGrid(c.point), c.cell) << c.point.x << "," << c.point.y;
    }
}

TEST_F(WordGameSceneTest, WordsAreFoundWhicheverWayTheyAreDragged) {
    ASSERT_NE(start(), nullptr);
    struct Case {
        Grid from, to;
        int question;
    };
    const Case cases[] = {
        {kCatStart, kCatEnd, 0},  // left to right
        {kDogEnd, kDogStart, 1},  // bottom to top: last letter first
        {kOwlEnd, kOwlStart, 2},  // down a diagonal, last letter first
    };
    int found = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(kQuestions[c.question]);
        dragLine(c.from, c.to);
        ++found;
        EXPECT_EQ(takeSounds(), (Sounds{"move_chip", "fx-win"}));
        EXPECT_EQ(scene->getFoundCount(), found);
        EXPECT_TRUE(scene->getQuestions()[c.question].found);
        EXPECT_EQ(selectedText(), kQuestions[c.question]);
        EXPECT_EQ(foundText(), std::to_string(found) + " / 4");
        ASSERT_EQ(scene->getFoundWords().size(), static_cast<size_t>(found));
        EXPECT_EQ(scene->getFoundWords().back().question, c.question);
        EXPECT_EQ(scene->getFoundWords().back().from, c.from);
        EXPECT_EQ(scene->getFoundWords().back().to, c.to);
        EXPECT_EQ(scene->getMoveLine()->getVertexCount(), 0u);  // cleared on release
    }
    // One answer line and one label highlight per word, beneath the letters: the lines in
    // one node in the grid, the highlights in another beside the word list.
    ASSERT_EQ(scene->getAnswerMarks().size(), 2u);
    EXPECT_EQ(scene->getAnswerMarks()[0]->getParent(), scene->getGridNode());
    EXPECT_EQ(scene->getAnswerMarks()[1]->getParent(), scene);
    for (engine::DrawNode* mark : scene->getAnswerMarks()) {
        EXPECT_EQ(mark->getLocalZOrder(), 0);
        EXPECT_EQ(mark->getShapeCount(), 3u);
    }
    EXPECT_FALSE(scene->isGameOver());
}

TEST_F(WordGameSceneTest, ASecondFingerDuringADragLeavesTheSelectionToTheFirst) {
    ASSERT_NE(start(), nullptr);
    // The first finger is the fixture's; the second goes down on another word's cell.
    const intptr_t second = 42;
    const engine::Vec2 other = scene->getPos(kEmuStart);
    const engine::Vec2 elsewhere = scene->getPos(kEmuEnd);
    touchDown(kCatStart);
    touchMove(Grid(8, 1));
    view.handleTouchBegin(second, other.x, kFrameHeight - other.y);
    EXPECT_EQ(selectedText(), "CA") << "the selection is not dropped";
    touchMove(kCatEnd);
    view.handleTouchMove(second, elsewhere.x, kFrameHeight - elsewhere.y);
    EXPECT_EQ(selectedText(), "CAT") << "the second finger does not move the selection";
    view.handleTouchEnd(second, elsewhere.x, kFrameHeight - elsewhere.y);
    EXPECT_EQ(scene->getFoundCount(), 0) << "lifting the second finger checks nothing";
    touchUp(kCatEnd);
    EXPECT_EQ(scene->getFoundCount(), 1);
    EXPECT_TRUE(scene->getQuestions()[0].found);
    EXPECT_EQ(takeSounds(), (Sounds{"move_chip", "fx-win"}));
}

TEST_F(WordGameSceneTest, TheSameLettersElsewhereCountWhereTheyWereDragged) {
    ASSERT_NE(start(), nullptr);
    dragLine(Grid(3, 3), Grid(3, 5));  // "TAC" on row 3
    EXPECT_EQ(scene->getFoundCount(), 1);
    EXPECT_TRUE(scene->getQuestions()[0].found);
    ASSERT_EQ(scene->getFoundWords().size(), 1u);
    EXPECT_EQ(scene->getFoundWords()[0].from, Grid(3, 3));
    EXPECT_EQ(scene->getFoundWords()[0].to, Grid(3, 5));
}

TEST_F(WordGameSceneTest, AWordFoundAgainCountsNothing) {
    ASSERT_NE(start(), nullptr);
    dragLine(kCatStart, kCatEnd);
    dragLine(kCatEnd, kCatStart);
    dragLine(Grid(3, 3), Grid(3, 5));
    EXPECT_EQ(scene->getFoundCount(), 1);
    EXPECT_EQ(foundText(), "1 / 4");
    EXPECT_EQ(selectedText(), "");
    ASSERT_EQ(scene->getAnswerMarks().size(), 2u);
    for (engine::DrawNode* mark : scene->getAnswerMarks()) EXPECT_EQ(mark->getShapeCount(), 1u);
}

TEST_F(WordGameSceneTest, ASelectionThatSpellsNothingOnlyClearsTheBand) {
    ASSERT_NE(start(), nullptr);
    dragLine(Grid(7, 0), Grid(7, 3));  // "DZZZ"
    EXPECT_EQ(selectedText(), "");
    EXPECT_EQ(scene->getFoundCount(), 0);
}

// The feedback marks on the play layer that are still there.
std::vector<engine::Node*> feedbackMarks(WordGameScene* layer) {
    std::vector<engine::Node*> marks;
    for (engine::Node* child : layer->getChildren()) {
        if (child->getTag() == PlayFeedback::kMarkTag) marks.push_back(child);
    }
    return marks;
}

// Every finished selection gets its own answer: a sound, a mark that moves (a shake, a
// flash, a pulse) and goes away by itself, and for a word a bounce of its place in the
// list. A tap on one cell is no selection and gets none.
TEST_F(WordGameSceneTest, EverySelectionGetsItsOwnAnswer) {
    struct Case {
        const char* name;
        Grid from, to;
        PlayFeedback::Answer answer;
        Sounds sounds;
        size_t marks;
        int bouncingWord;  // the question whose label bounces, or -1
    };
    const Case cases[] = {
        {"a word", kDogStart, kDogEnd, PlayFeedback::Answer::Found, {"move_chip", "fx-win"}, 1, 1},
        {"nothing",
         Grid(7, 0),
         Grid(7, 3),
         PlayFeedback::Answer::Missed,
         {"move_chip", PlayFeedback::kMissedSound},
         1,
         -1},
        {"a word found before",
         kCatEnd,
         kCatStart,
         PlayFeedback::Answer::FoundAgain,
         {"move_chip", PlayFeedback::kFoundAgainSound},
         1,
         0},
        {"a tap", Grid(4, 4), Grid(4, 4), PlayFeedback::Answer::None, {"move_chip"}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(start(), nullptr);
        dragLine(kCatStart, kCatEnd);
        advance(1);
        const PlayFeedback::Answer before = scene->getFeedback().lastAnswer();
        takeSounds();
        dragLine(c.from, c.to);
        EXPECT_EQ(takeSounds(), c.sounds);
        EXPECT_EQ(scene->getFeedback().lastAnswer(),
                  c.answer == PlayFeedback::Answer::None ? before : c.answer);
        const std::vector<engine::Node*> marks = feedbackMarks(scene);
        ASSERT_EQ(marks.size(), c.marks);
        for (engine::Node* mark : marks) EXPECT_GT(mark->getNumberOfRunningActions(), 0u);
        for (int i = 0; i < 4; ++i) {
            engine::Node* word = scene->getChildByTag(WordGameScene::kQuestionTagBase + i);
            EXPECT_EQ(word->getNumberOfRunningActions() > 0, i == c.bouncingWord) << i;
        }
        advance(1);
        EXPECT_TRUE(feedbackMarks(scene).empty()) << "the answer's mark goes by itself";
    }
}

// The last word: a celebration of every line in turn, then the result.
TEST_F(WordGameSceneTest, AWinIsCelebratedBeforeTheResult) {
    ASSERT_NE(start(), nullptr);
    findAllBut(kEmuStart);
    advance(1);
    ASSERT_FALSE(scene->isGameOver());
    dragLine(kEmuStart, kEmuEnd);
    ASSERT_TRUE(scene->isGameOver());
    EXPECT_TRUE(scene->isCelebrating());
    EXPECT_EQ(scene->getFeedback().lastAnswer(), PlayFeedback::Answer::Won);
    EXPECT_EQ(feedbackMarks(scene).size(), 4u);
    frame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildren().front(), scene)
        << "the play screen stays while it celebrates";
    advance(PlayFeedback::kCelebrationSeconds);
    EXPECT_FALSE(scene->isCelebrating());
}

TEST_F(WordGameSceneTest, MovesOffTheEightLinesKeepTheLineAtTheLastAcceptedCell) {
    ASSERT_NE(start(), nullptr);
    touchDown(kCatStart);
    touchMove(Grid(8, 1));
    EXPECT_EQ(scene->getEndGrid(), Grid(8, 1));
    EXPECT_EQ(selectedText(), "CA");
    const size_t lineVertices = scene->getMoveLine()->getVertexCount();
    EXPECT_GT(lineVertices, 0u);

    for (const Grid& offLine : {Grid(6, 1), Grid(7, 2), Grid(4, 2)}) {
        touchMove(offLine);
        EXPECT_EQ(scene->getEndGrid(), Grid(8, 1));
        EXPECT_EQ(selectedText(), "CA");
        EXPECT_EQ(scene->getMoveLine()->getVertexCount(), lineVertices);
    }
    touchMove(scene->getPos(Grid(8, 1)) + engine::Vec2(0, 1000));  // off the grid
    EXPECT_EQ(scene->getEndGrid(), Grid(8, 1));

    touchMove(kCatEnd);  // back in line: the selection goes on
    EXPECT_EQ(scene->getEndGrid(), kCatEnd);
    EXPECT_EQ(selectedText(), "CAT");
    touchUp(Grid(6, 1));  // where the finger lifts does not matter
    EXPECT_EQ(scene->getFoundCount(), 1);
}

TEST_F(WordGameSceneTest, APressedCellShowsItsMarkAndLetterAtOnce) {
    ASSERT_NE(start(), nullptr);
    dragLine(kCatStart, kCatEnd);
    EXPECT_EQ(selectedText(), "CAT");  // the word just found
    touchDown(kDogStart);
    EXPECT_EQ(selectedText(), "D");  // not the previous word
    EXPECT_EQ(scene->getMoveLine()->getShapeCount(), 1u);
    touchMove(Grid(6, 0));
    EXPECT_EQ(selectedText(), "DO");
    EXPECT_EQ(scene->getMoveLine()->getShapeCount(), 1u);  // one line, redrawn
    touchMove(kDogStart);  // back to the first cell: its mark alone again
    EXPECT_EQ(selectedText(), "D");
    EXPECT_EQ(scene->getMoveLine()->getShapeCount(), 1u);
}

TEST_F(WordGameSceneTest, ASelectionThatIsNotCheckedLeavesNoMarkOrLettersBehind) {
    struct Case {
        const char* name;
        std::function<void()> interrupt;
    };
    const Case cases[] = {
        {"touch cancelled", [this] { touchCancel(Grid(6, 0)); }},
        {"scene covered",
         [] { engine::Director::getInstance()->pushScene(engine::Scene::create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(start(), nullptr);
        dragLine(kCatStart, kCatEnd);
        touchDown(kDogStart);
        touchMove(Grid(6, 0));
        c.interrupt();
        frame();
        EXPECT_EQ(selectedText(), "");
        EXPECT_EQ(scene->getMoveLine()->getShapeCount(), 0u);
        touchUp(Grid(6, 0));
        EXPECT_EQ(scene->getFoundCount(), 1);
    }
}

TEST_F(WordGameSceneTest, TheLastWordEndsTheGameWithTheWinSoundAndStoresTheTime) {
    ASSERT_NE(start(), nullptr);
    advance(5);
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:05");
    findAllBut(kEmuStart);
    takeSounds();
    dragLine(kEmuEnd, kEmuStart);
    EXPECT_EQ(takeSounds(), (Sounds{"move_chip", "fx-win", "win-short_6"}));
    EXPECT_TRUE(scene->isGameOver());
    EXPECT_EQ(foundText(), "4 / 4");
    EXPECT_EQ(records->getGameData(3, 0), GameData(5.0f, 5.0f));  // classical easy

    advance(3);  // the clock has stopped
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:05");
}

TEST_F(WordGameSceneTest, TheBlitzClockRunningOutEndsTheGameWithTheLoseSound) {
    GameConfigs::getInstance()->addGameType();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(scene->getTimeLabel()->getString(), "01:00");
    advance(59);
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:01");
    EXPECT_FALSE(scene->isGameOver());
    EXPECT_EQ(takeSounds(), Sounds{});
    advance(1);
    EXPECT_TRUE(scene->isGameOver());
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:00");
    EXPECT_EQ(takeSounds(), (Sounds{"fx-lose"}));
    EXPECT_EQ(records->getGameData(3, 3), GameData(1.25f, 60.0f));  // blitz easy
}

// The clock label's first text is what the clock shows before its first tick, and its
// first tick takes one second off (blitz) or adds one (classical).
struct ClockStart {
    bool blitz;
    const char* first;
    const char* afterOneSecond;
};

class ClockStartTest : public WordGameSceneTest, public testing::WithParamInterface<ClockStart> {};

TEST_P(ClockStartTest, TheClockLabelStartsWithTheGamesStartingTime) {
    const ClockStart c = GetParam();
    if (c.blitz) GameConfigs::getInstance()->addGameType();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(scene->getTimeLabel()->getString(), c.first);
    frame();  // drawn at once, before any tick
    EXPECT_EQ(scene->getTimeLabel()->getString(), c.first);
    advance(1);
    EXPECT_EQ(scene->getTimeLabel()->getString(), c.afterOneSecond);
}

INSTANTIATE_TEST_SUITE_P(BothGameTypes, ClockStartTest,
                         testing::Values(ClockStart{false, "00:00", "00:01"},
                                         ClockStart{true, "01:00", "00:59"}),
                         [](const testing::TestParamInfo<ClockStart>& info) {
                             return std::string(info.param.blitz ? "Blitz" : "Classical");
                         });

TEST_F(WordGameSceneTest, CoveringTheScenePausesTheClockAndDropsTheDragInProgress) {
    ASSERT_NE(start(), nullptr);
    advance(3);
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:03");
    touchDown(kCatStart);
    touchMove(kCatEnd);
    engine::Director* director = engine::Director::getInstance();
    director->pushScene(engine::Scene::create());
    advance(5);
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:03");
    EXPECT_EQ(scene->getMoveLine()->getVertexCount(), 0u);
    touchUp(kCatEnd);
    // While covered the grid takes no touches either.
    dragLine(kCatStart, kCatEnd);
    EXPECT_EQ(scene->getFoundCount(), 0);
    director->popScene();
    advance(1);
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:04");
    dragLine(kCatStart, kCatEnd);  // uncovered, the grid plays again
    EXPECT_EQ(scene->getFoundCount(), 1);
}

TEST_F(WordGameSceneTest, TheTitleBarTakesTheCategoryColourByIdModuloTen) {
    struct Case {
        int subjectId;
        engine::Color3B colour;
    };
    const Case cases[] = {{3, {229, 127, 215}}, {13, {229, 127, 215}}, {10, {39, 173, 96}}};
    for (const Case& c : cases) {
        GameConfigs::getInstance()->setCurrentSubjectId(c.subjectId);
        WordGameScene* layer = WordGameScene::createWithLetters(kLetters, kQuestions);
        ASSERT_NE(layer, nullptr);
        engine::LayerColor* titleBar = nullptr;
        for (engine::Node* child : layer->getChildren()) {
            if ((titleBar = dynamic_cast<engine::LayerColor*>(child))) break;
        }
        ASSERT_NE(titleBar, nullptr);
        EXPECT_EQ(titleBar->getPosition(), engine::Vec2(0, 1136 - 60));
        EXPECT_EQ(titleBar->getColor(), c.colour) << c.subjectId;
    }
}

TEST_F(WordGameSceneTest, ThePauseButtonClicksAndTakesTheTouchFromTheGrid) {
    ASSERT_NE(start(), nullptr);
    const engine::Vec2 button(10 + 22, 1136 - 30);  // the pause picture is 44 points wide
    touchDown(button);
    touchUp(button);
    EXPECT_EQ(takeSounds(), (Sounds{"btn-click"}));
    EXPECT_EQ(scene->getStartGrid(), Grid());
}

// ---- Mended behaviour ----------------------------------------------------------------

TEST_F(WordGameSceneTest, ATouchThatBeginsOutsideTheGridNeitherStartsNorExtendsASelection) {
    ASSERT_NE(start(), nullptr);
    dragLine(kCatStart, Grid(8, 1));  // "CA": no word, start stays at C
    takeSounds();
    touchDown(engine::Vec2(320, 100));  // in the word list
    touchMove(Grid(8, 1));
    touchMove(kCatEnd);  // would make "CAT" from the old start
    EXPECT_EQ(scene->getMoveLine()->getVertexCount(), 0u);
    touchUp(kCatEnd);
    EXPECT_EQ(scene->getFoundCount(), 0);
    EXPECT_EQ(takeSounds(), Sounds{});
    EXPECT_EQ(scene->getStartGrid(), kCatStart);
}

TEST_F(WordGameSceneTest, ATapSelectsOnlyItsOwnCell) {
    ASSERT_NE(start(), nullptr);
    dragLine(Grid(8, 1), kCatStart);  // "AC": ends on C
    touchDown(kCatEnd);               // a tap on T must not read "TAC" toward that old end
    touchUp(kCatEnd);
    EXPECT_EQ(scene->getStartGrid(), kCatEnd);
    EXPECT_EQ(scene->getEndGrid(), kCatEnd);
    EXPECT_EQ(scene->getFoundCount(), 0);
    EXPECT_EQ(selectedText(), "");
}

TEST_F(WordGameSceneTest, TheGameEndsOnceWhenTheLastWordAndTheClockEndInOneFrame) {
    struct Case {
        const char* name;
        bool touchFirst;
        const char* endSound;
        int foundCount;
        float usedTime;
    };
    const Case cases[] = {
        {"last word, then the clock", true, "win-short_6", 4, 59.0f},
        {"clock, then the last word", false, "fx-lose", 3, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameConfigs::getInstance()->reset();
        GameConfigs::getInstance()->setRecordStore(recordStore.get());
        GameConfigs::getInstance()->setCurrentSubjectId(c.touchFirst ? 4 : 5);
        GameConfigs::getInstance()->addGameType();
        ASSERT_NE(start(), nullptr);
        advance(59);
        findAllBut(kEmuStart);
        takeSounds();
        if (c.touchFirst) dragLine(kEmuStart, kEmuEnd);
        frame(1.0);  // the clock's last second
        if (!c.touchFirst) dragLine(kEmuStart, kEmuEnd);
        frame(1.0);
        const Sounds sounds = takeSounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "win-short_6") +
                      std::count(sounds.begin(), sounds.end(), "fx-lose"),
                  1);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), c.endSound), 1);
        EXPECT_EQ(scene->getFoundCount(), c.foundCount);
        EXPECT_TRUE(scene->isGameOver());
        const int subject = c.touchFirst ? 4 : 5;
        EXPECT_FLOAT_EQ(records->getGameData(subject, 3).time, c.usedTime);
    }
}

// A hint marks the first letter of a word not found yet with a pulse over its cell: each
// word not found once, in list order, then again from the first; a word found gets no
// more hints.
TEST_F(WordGameSceneTest, AHintMarksTheFirstLetterOfAWordNotFound) {
    ASSERT_NE(start(), nullptr);
    dragLine(kDogStart, kDogEnd);
    advance(1);
    const std::vector<Grid> expected = {
        Grid(3, 5),                        // CAT reads first on row 3, right to left
        kOwlStart, kEmuStart, Grid(3, 5),  // every word left had its hint: from the first again
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        takeSounds();
        scene->hintBtnCallBack(nullptr);
        EXPECT_EQ(takeSounds(), (Sounds{"btn-click"}));
        const std::vector<engine::Node*> marks = feedbackMarks(scene);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]->getPosition(), scene->getPos(expected[i]));
        EXPECT_GT(marks[0]->getNumberOfRunningActions(), 0u);
        advance(1.5);
        EXPECT_TRUE(feedbackMarks(scene).empty()) << "the pulse goes by itself";
    }
    EXPECT_EQ(GameConfigs::getInstance()->getHintsUsed(), 4);
}

// A classical hint costs the rating a star step; a blitz hint costs the clock 5 seconds
// (and the last 5 seconds end the game).
TEST_F(WordGameSceneTest, AHintCostsAStarStepOrBlitzSeconds) {
    struct Case {
        const char* name;
        bool blitz;
        int hints;
        const char* clock;
        float star;
    };
    const Case cases[] = {
        {"classical, none", false, 0, "00:05", 5.0f},
        {"classical, two", false, 2, "00:05", 3.0f},
        {"blitz, one", true, 1, "00:50", 5.0f * 15 / 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameConfigs* configs = GameConfigs::getInstance();
        configs->setCurrentGameType(c.blitz ? GameConfigs::kGameTypeBlitz
                                            : GameConfigs::kGameTypeClassical);
        ASSERT_NE(start(), nullptr);
        advance(5);
        for (int i = 0; i < c.hints; ++i) scene->hintBtnCallBack(nullptr);
        EXPECT_EQ(scene->getTimeLabel()->getString(), c.clock);
        findAllBut(Grid());
        ASSERT_TRUE(scene->isGameOver());
        EXPECT_EQ(configs->getLastOutcome().hintsUsed, c.hints);
        EXPECT_FLOAT_EQ(configs->getLastOutcome().star, std::min(5.0f, c.star));
    }
    GameConfigs::getInstance()->setCurrentGameType(GameConfigs::kGameTypeBlitz);
    ASSERT_NE(start(), nullptr);
    advance(56);
    scene->hintBtnCallBack(nullptr);
    EXPECT_TRUE(scene->isGameOver()) << "a hint that takes the last seconds ends the game";
    takeSounds();
    scene->hintBtnCallBack(nullptr);
    EXPECT_EQ(takeSounds(), Sounds()) << "no hint once the game is over";
}

TEST_F(WordGameSceneTest, TouchesAfterTheEndAreIgnored) {
    ASSERT_NE(start(), nullptr);
    findAllBut(Grid());
    ASSERT_TRUE(scene->isGameOver());
    const GameData stored = records->getGameData(3, 0);
    takeSounds();
    dragLine(kCatStart, kCatEnd);
    dragLine(Grid(3, 3), Grid(3, 5));
    touchDown(kDogStart);
    touchMove(kDogEnd);
    EXPECT_EQ(scene->getMoveLine()->getVertexCount(), 0u);
    touchUp(kDogEnd);
    EXPECT_EQ(takeSounds(), Sounds{});
    EXPECT_EQ(scene->getFoundCount(), 4);
    EXPECT_EQ(records->getGameData(3, 0), stored);
}

// ---- A generated puzzle --------------------------------------------------------------

// Finds a question in the grid the scene shows: the two end cells of a run that spells
// it along one of the eight directions.
bool findInGrid(const WordGameScene& layer, const std::string& word, Grid& from, Grid& to) {
    const int steps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    const int n = static_cast<int>(word.size());
    for (int row = 0; row < layer.getRows(); ++row) {
        for (int col = 0; col < layer.getColumns(); ++col) {
            for (const auto& step : steps) {
                int i = 0;
                while (i < n &&
                       layer.letterAt(Grid(row + i * step[0], col + i * step[1])) == word[i])
                    ++i;
                if (i == n) {
                    from = Grid(row, col);
                    to = Grid(row + (n - 1) * step[0], col + (n - 1) * step[1]);
                    return true;
                }
            }
        }
    }
    return false;
}

// With the larger letters on, a hard grid's glyphs fill more of their cells (and stay
// inside them); with them off the letters are as they always were.
TEST_F(WordGameSceneTest, LargerLettersFillMoreOfEachCell) {
    GameConfigs::getInstance()->setCurrentGameModeIndex(GameConfigs::kGameModeHard);
    auto glyphWidth = [this] {
        std::vector<std::string> rows(13, std::string(13, 'Z'));
        rows[0] = "WORDSEARCHZZZ";
        EXPECT_NE(startScene(rows, {"WORD"}), nullptr);
        // The widest capital, W, in the top left cell.
        return scene->getLetterLabel(Grid(12, 0))->getContentSize().width;
    };
    const float cell = [this, &glyphWidth] {
        glyphWidth();
        return scene->getGridRect().size.height / 13;
    }();
    const float normal = glyphWidth();
    PlayLook::setLargeLetters(true);
    const float larger = glyphWidth();
    PlayLook::setLargeLetters(false);
    EXPECT_GT(larger, normal * 1.2f);
    EXPECT_LE(larger, cell) << "a letter stays in its cell";
    EXPECT_EQ(glyphWidth(), normal) << "the default look is unchanged";
}

TEST_F(WordGameSceneTest, AGeneratedHardPuzzleCanBePlayedToTheEnd) {
    GameConfigs* configs = GameConfigs::getInstance();
    ASSERT_TRUE(configs->loadSubjectsConfig());
    ASSERT_FALSE(configs->getSubjects().empty());
    configs->setCurrentSubjectId(configs->getSubjects().begin()->first);
    configs->addGameMode();
    configs->addGameMode();  // hard: 13 x 13, 12 words
    ASSERT_NE(startGeneratedScene(), nullptr);
    ASSERT_EQ(scene->getRows(), 13);
    ASSERT_EQ(scene->getQuestions().size(), 12u);
    for (int x = 0; x < 13; ++x) {
        for (int y = 0; y < 13; ++y) {
            auto* label =
                dynamic_cast<engine::LabelTTF*>(scene->getGridNode()->getChildByTag(13 * x + y));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), std::string(1, scene->letterAt(Grid(y, x))));
        }
    }
    for (const Question& question : scene->getQuestions()) {
        Grid from, to;
        ASSERT_TRUE(findInGrid(*scene, question.text, from, to)) << question.text;
        dragLine(to, from);
    }
    EXPECT_TRUE(scene->isGameOver());
    EXPECT_EQ(scene->getFoundCount(), 12);
    EXPECT_EQ(takeSounds().back(), "win-short_6");
}

}  // namespace
}  // namespace playtest
