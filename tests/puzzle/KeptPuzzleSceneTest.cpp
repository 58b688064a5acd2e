// The play scene and the kept puzzle, on the real scene tree with the game's scene table
// and a keeper over a real database file: the puzzle is kept after each word found, on
// the pause and on going to the background; a kept puzzle comes back with its letters,
// lines, colours and clock; and each way a game ends or is given up drops it, while a
// resumed game keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlaySceneFixture.h"
#include "app/GameScenes.h"
#include "app/KeptPuzzleStore.h"
#include "base/RandomSource.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/WordGameScene.h"
#include "runtime/SceneFlow.h"
#include "scenes/WordGamePausedScene.h"
#include "services/HostActivities.h"

namespace playtest {
namespace {

// An easy grid: CAT on the top row, DOG down the left column, EMU on the bottom row.
const std::vector<std::string> kLetters = {
    "CATZZZZZZ", "DZZZZZZZZ", "OZZZZZZZZ", "GZZZZZZZZ", "ZZZZZZZZZ",
    "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "EMUZZZZZZ",
};
const std::vector<std::string> kQuestions = {"CAT", "DOG", "EMU"};

// A fixed random stream, so the generated puzzle below is the same every run.
uint32_t fixedStream() {
    static uint32_t state = 20261226;
    state = state * 1664525u + 1013904223u;
    return state;
}

class KeptPuzzleSceneTest : public PlaySceneFixture {
protected:
    void SetUp() override {
        PlaySceneFixture::SetUp();
        installGameScenes();
        store = std::make_unique<KeptPuzzleStore>(database.get());
        PuzzleKeeper::install(store.get());
    }
    void TearDown() override {
        PuzzleKeeper::install(nullptr);
        SceneFlow::table() = SceneFlow::Table();
        PlaySceneFixture::TearDown();
    }
    std::string storedText() {
        std::string text;
        EXPECT_TRUE(database->readKeptPuzzle(text));
        return text;
    }
    // The pause scene over the game, as its button shows it.
    WordGamePausedScene* pause() {
        scene->pauseBtnCallBack(nullptr);
        frame();
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return dynamic_cast<WordGamePausedScene*>(running->getChildren().front());
    }

    std::unique_ptr<KeptPuzzleStore> store;
};

TEST_F(KeptPuzzleSceneTest, PuzzleIsKeptAfterEachWordOnThePauseAndInTheBackground) {
    startScene(kLetters, kQuestions);
    // While the clock runs, each keep charges the clock to where it stands at the next
    // periodic keep; the background and the pause stop the clock and keep it as it is.
    const float ahead = WordGameScene::kKeepEverySeconds;
    struct Moment {
        const char* what;
        std::function<void()> act;
        float clock;
        float charged;
        size_t found;
    };
    const Moment moments[] = {
        {"the start", [] {}, ahead, ahead, 0},
        {"a word found", [&] { dragLine(Grid(8, 2), Grid(8, 0)); }, ahead, ahead, 1},
        {"a periodic keep", [&] { advance(ahead); }, 2 * ahead, ahead, 1},
        {"going to the background",
         [&] {
             advance(1);
             engine::NotificationCenter::getInstance()->postNotification(
                 WordGameScene::kEnterBackgroundEvent);
         },
         ahead + 1, 0, 1},
        {"the pause", [&] { pause(); }, ahead + 1, 0, 1},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        m.act();
        ASSERT_NE(store->kept(), nullptr);
        EXPECT_EQ(storedText(), scene->keptPuzzle(m.charged).toText());
        EXPECT_NEAR(store->kept()->clock, m.clock, 0.01);
        ASSERT_EQ(store->kept()->found.size(), m.found);
    }
    const KeptPuzzle::FoundWord& cat = store->kept()->found[0];
    EXPECT_EQ(cat.from, Grid(8, 2)) << "the line as the player drew it";
    EXPECT_EQ(cat.to, Grid(8, 0));
    EXPECT_FLOAT_EQ(cat.colour.red, WordGameScene::getLineColor(0).r);
    EXPECT_FLOAT_EQ(cat.colour.alpha, WordGameScene::getLineColor(0).a);
}

// Second by second through a game of each type, the kept clock is never more time than
// the player had (at or below the blitz clock, at or above the classical one) and never
// more than a keep's interval and a tick away from it.
TEST_F(KeptPuzzleSceneTest, TheKeptClockNeverGivesTimeBack) {
    for (const int type : {GameConfigs::kGameTypeClassical, GameConfigs::kGameTypeBlitz}) {
        SCOPED_TRACE(type);
        GameConfigs::getInstance()->setCurrentGameType(type);
        startScene(kLetters, kQuestions);
        for (int second = 0; second < 20; ++second) {
            SCOPED_TRACE(second);
            if (second == 7) dragLine(Grid(8, 2), Grid(8, 0));
            advance(1);
            ASSERT_NE(store->kept(), nullptr);
            const float real = GameConfigs::getInstance()->getGameTime();
            const float kept = store->kept()->clock;
            const float given = type == GameConfigs::kGameTypeBlitz ? kept - real : real - kept;
            EXPECT_LE(given, 0.001f) << "kept " << kept << " against " << real;
            EXPECT_LE(-given, WordGameScene::kKeepEverySeconds + 1.001f);
        }
    }
}

// Going to the background covers a game in play with the pause scene, so the return
// finds its clock stopped until Resume; the game's own interstitial pausing the host
// leaves the game as it is.
TEST_F(KeptPuzzleSceneTest, TheReturnFromTheBackgroundFindsThePause) {
    for (const bool ownAd : {false, true}) {
        SCOPED_TRACE(ownAd ? "the game's own ad" : "a trip to the background");
        HostActivities::reset();
        startScene(kLetters, kQuestions);
        advance(2);
        const std::string clock = scene->getTimeLabel()->getString();
        if (ownAd) HostActivities::willOpen();
        HostActivities::hostPaused();
        engine::NotificationCenter::getInstance()->postNotification(
            WordGameScene::kEnterBackgroundEvent);
        HostActivities::hostResumed();
        frame();
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        auto* paused = dynamic_cast<WordGamePausedScene*>(running->getChildren().front());
        EXPECT_EQ(paused == nullptr, ownAd) << "the pause covers the game";
        if (!paused) continue;
        advance(5);
        EXPECT_EQ(scene->getTimeLabel()->getString(), clock) << "the clock stands under it";
        paused->menuResumeCallback(nullptr);
        frame();
        advance(1.25);
        EXPECT_NE(scene->getTimeLabel()->getString(), clock) << "and runs again after Resume";
    }
    HostActivities::reset();
}

TEST_F(KeptPuzzleSceneTest, KeptHardPuzzleComesBackAsItWasAndEndsWhenFinished) {
    GameConfigs* configs = GameConfigs::getInstance();
    ASSERT_TRUE(configs->loadSubjectsConfig());
    configs->setCurrentGameModeIndex(GameConfigs::kGameModeHard);
    configs->setCurrentGameType(GameConfigs::kGameTypeBlitz);
    ScopedRandomSource fixed(&fixedStream);
    startGeneratedScene();
    const std::vector<KeptPuzzle::Word> words = scene->keptPuzzle().words;
    ASSERT_EQ(words.size(), 12u);
    for (const KeptPuzzle::Word& word : words) ASSERT_TRUE(word.placed) << word.text;
    dragLine(words[0].start, words[0].end);
    dragLine(words[1].end, words[1].start);
    advance(4);
    const KeptPuzzle kept = scene->keptPuzzle();
    const size_t lineVertices = scene->getAnswerMarks().front()->getVertexCount();
    const std::string stored = storedText();
    ASSERT_FALSE(stored.empty());
    takeSounds();

    // Another process would have other choices; the kept puzzle brings its own.
    configs->setCurrentGameModeIndex(GameConfigs::kGameModeEasy);
    configs->setCurrentGameType(GameConfigs::kGameTypeClassical);
    configs->setCurrentSubjectId(1);
    engine::Scene* root = WordGameScene::sceneFromKept(kept);
    ASSERT_NE(root, nullptr);
    // Made but not yet on stage, where it keeps the puzzle itself: the puzzle it comes from
    // is still kept, so a kill during the change of scene offers it again.
    EXPECT_NE(store->kept(), nullptr) << "continuing the puzzle dropped it";
    EXPECT_EQ(storedText(), stored);
    engine::Director::getInstance()->replaceScene(root);
    frame();
    scene = static_cast<WordGameScene*>(root->getChildren().front());
    EXPECT_EQ(scene->keptPuzzle().toText(), kept.toText());
    EXPECT_EQ(configs->getCurrentGameModeIndex(), GameConfigs::kGameModeHard);
    EXPECT_TRUE(configs->isBlitzGameType());
    EXPECT_EQ(configs->getCurrentSubjectId(), 3);
    EXPECT_EQ(scene->getFoundCountLabel()->getString(), "2 / 12");
    EXPECT_EQ(scene->getSelectedLabel()->getString(), words[1].text);
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:56");
    EXPECT_EQ(scene->getAnswerMarks().front()->getVertexCount(), lineVertices);
    EXPECT_EQ(takeSounds(), std::vector<std::string>()) << "coming back plays nothing";
    // Still kept, so a kill before anything else happens offers it again, with no more
    // time than it has.
    ASSERT_NE(store->kept(), nullptr) << "continuing the puzzle forgot it";
    EXPECT_EQ(storedText(), scene->keptPuzzle(WordGameScene::kKeepEverySeconds).toText());

    advance(1.0);
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:55") << "the clock goes on from there";
    for (size_t i = 2; i < words.size(); ++i) dragLine(words[i].start, words[i].end);
    EXPECT_TRUE(scene->isGameOver());
    EXPECT_EQ(store->kept(), nullptr);
    EXPECT_EQ(storedText(), "");
}

// A Russian puzzle: the grid's labels show Cyrillic letters only, from the words and the
// language's alphabet; words are found either way round, and the kept puzzle comes back
// with the same letters in the same cells.
TEST_F(KeptPuzzleSceneTest, ARussianPuzzleShowsItsLettersAndComesBackAsItWas) {
    GameConfigs* configs = GameConfigs::getInstance();
    ASSERT_TRUE(configs->loadSubjectsConfig());
    configs->setLanguage("ru");
    ASSERT_EQ(configs->getLanguage(), "ru");
    configs->setCurrentGameModeIndex(GameConfigs::kGameModeHard);
    configs->setCurrentSubjectId(1);
    ScopedRandomSource fixed(&fixedStream);
    startGeneratedScene();
    const std::vector<std::string>& alphabet = configs->getFillerAlphabet();
    const auto cyrillicLabels = [this, &alphabet] {
        for (int row = 0; row < scene->getRows(); ++row) {
            for (int col = 0; col < scene->getColumns(); ++col) {
                const Grid cell(row, col);
                const std::string letter = scene->letterTextAt(cell);
                ASSERT_NE(std::find(alphabet.begin(), alphabet.end(), letter), alphabet.end())
                    << letter;
                EXPECT_EQ(scene->getLetterLabel(cell)->getString(), letter);
            }
        }
    };
    cyrillicLabels();
    const KeptPuzzle before = scene->keptPuzzle();
    ASSERT_EQ(before.words.size(), 12u);
    dragLine(before.words[0].end, before.words[0].start);
    EXPECT_EQ(scene->getFoundCountLabel()->getString(), "1 / 12") << before.words[0].text;
    const KeptPuzzle kept = scene->keptPuzzle();

    engine::Scene* root = WordGameScene::sceneFromKept(kept);
    ASSERT_NE(root, nullptr);
    engine::Director::getInstance()->replaceScene(root);
    frame();
    scene = static_cast<WordGameScene*>(root->getChildren().front());
    EXPECT_EQ(scene->keptPuzzle().toText(), kept.toText());
    cyrillicLabels();
    for (size_t i = 1; i < kept.words.size(); ++i) {
        dragLine(kept.words[i].start, kept.words[i].end);
    }
    EXPECT_TRUE(scene->isGameOver());
    configs->setLanguage(GameConfigs::kEnglish);
}

TEST_F(KeptPuzzleSceneTest, EndingOrGivingUpTheGameDropsItAndResumingKeepsIt) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool stillKept;
    };
    const Case cases[] = {
        {"finishing",
         [&] {
             dragLine(Grid(7, 0), Grid(5, 0));
             dragLine(Grid(0, 0), Grid(0, 2));
         },
         false},
        {"restarting from the pause", [&] { pause()->menuRestartCallback(nullptr), frame(); },
         false},
        {"the lobby from the pause", [&] { pause()->menuLobbyCallback(nullptr), frame(); }, false},
        {"starting another puzzle (which is kept in its place)", [&] { startGeneratedScene(); },
         false},
        {"resuming from the pause", [&] { pause()->menuResumeCallback(nullptr), frame(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startScene(kLetters, kQuestions);
        dragLine(Grid(8, 0), Grid(8, 2));
        ASSERT_NE(store->kept(), nullptr);
        const std::vector<std::string> letters = store->kept()->rowsTopFirst;
        c.act();
        const bool firstKept = store->kept() && store->kept()->rowsTopFirst == letters;
        EXPECT_EQ(firstKept, c.stillKept);
        EXPECT_EQ(storedText().find(letters[0]) != std::string::npos, c.stillKept);
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setOpenGLView(&view);
        store->drop();
    }
}

}  // namespace
}  // namespace playtest
