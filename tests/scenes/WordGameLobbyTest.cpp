// The lobby on its real node tree: the arrows step the game type and the difficulty both
// ways with their sounds, the choices survive leaving and re-entering the lobby, and the
// buttons lead where they should.
#include "scenes/WordGameLobby.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/base/Director.h"
#include "engine/scene/LabelTTF.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/ScriptedRandom.h"
#include "puzzle/WordGameScene.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "scenes/WordGameSetting.h"
#include "widgets/ScreenFrame.h"

namespace scenestest {
namespace {

using engine::Vec2;
using Sounds = std::vector<std::string>;

// Type and Mode pick the label, Left and Right the side of it; Right steps forward and Left back.
enum class Arrow { TypeLeft, TypeRight, ModeLeft, ModeRight };

class WordGameLobbyTest : public MenuSceneFixture {
protected:
    // The pointer belongs to the lobby started here. A test that leaves and comes back gets a new
    // lobby and has to fetch it again before using the helpers below.
    void SetUp() override {
        MenuSceneFixture::SetUp();
        runFirst(WordGameLobby::scene());
        lobby = running<WordGameLobby>();
    }
    // The middle of the invisible target beside a label's box.
    Vec2 hotZone(Arrow arrow) const {
        const bool type = arrow == Arrow::TypeLeft || arrow == Arrow::TypeRight;
        const bool right = arrow == Arrow::TypeRight || arrow == Arrow::ModeRight;
        const engine::LabelTTF* label =
            type ? lobby->getGameTypeLabel() : lobby->getGameModeLabel();
        // From the label's centre, half the box leads to its edge and half the zone on to the
        // zone's middle, so the tap lands well inside the target whatever the two widths are.
        const float offset =
            WordGameLobby::kChoiceBoxWidth * 0.5f + WordGameLobby::kHotZoneWidth * 0.5f;
        return label->getPosition() + Vec2(right ? offset : -offset, 0);
    }
    std::string typeText() const { return lobby->getGameTypeLabel()->getString(); }
    std::string modeText() const { return lobby->getGameModeLabel()->getString(); }

    WordGameLobby* lobby = nullptr;
};

// The rows are one sequence: each press starts from the state the row before it left, so their
// order matters.
TEST_F(WordGameLobbyTest, TheArrowsStepThroughTypesAndDifficultiesBothWays) {
    struct Press {
        Arrow arrow;
        const char* type;
        const char* mode;
        const char* sound;
    };
    // With two types, both arrows lead to the other one, and only the sound tells the directions
    // apart. The three difficulties show the wrap: left from EASY gives HARD, and right from HARD
    // gives EASY.
    const Press presses[] = {
        {Arrow::TypeRight, "BLITZ", "EASY", "fx-increase-bet"},
        {Arrow::TypeRight, "CLASSICAL", "EASY", "fx-increase-bet"},
        {Arrow::TypeLeft, "BLITZ", "EASY", "fx-decrease-bet"},
        {Arrow::TypeLeft, "CLASSICAL", "EASY", "fx-decrease-bet"},
        {Arrow::ModeLeft, "CLASSICAL", "HARD", "fx-decrease-bet"},
        {Arrow::ModeLeft, "CLASSICAL", "MEDIUM", "fx-decrease-bet"},
        {Arrow::ModeRight, "CLASSICAL", "HARD", "fx-increase-bet"},
        {Arrow::ModeRight, "CLASSICAL", "EASY", "fx-increase-bet"},
    };
    EXPECT_EQ(typeText(), "CLASSICAL");
    EXPECT_EQ(modeText(), "EASY");
    for (const Press& press : presses) {
        SCOPED_TRACE(std::string(press.type) + " " + press.mode);
        tap(hotZone(press.arrow));
        EXPECT_EQ(typeText(), press.type);
        EXPECT_EQ(modeText(), press.mode);
        // Taking the sounds also empties the list, so each press is compared with its own single
        // sound.
        EXPECT_EQ(takeSounds(), Sounds{press.sound});
    }
}

TEST_F(WordGameLobbyTest, TheChoicesSurviveAReturnToTheLobby) {
    tap(hotZone(Arrow::TypeRight));
    tap(hotZone(Arrow::ModeLeft));
    // Starting a game replaces the lobby, so the old pointer must not be used from here until it
    // is fetched again.
    tap(pictureCentre("common/lobby/wordsearch_quickplay.png"));
    ASSERT_NE(running<WordGameScene>(), nullptr);
    tap(pictureCentre("common/play/wordsearch_play_pause.png"));
    tapRow("Lobby");
    lobby = running<WordGameLobby>();
    ASSERT_NE(lobby, nullptr);
    // The new lobby was built from scratch, so these texts show that the choices are kept outside
    // the scene. One step right from CLASSICAL is BLITZ, and one step left from EASY wraps to
    // HARD.
    EXPECT_EQ(typeText(), "BLITZ");
    EXPECT_EQ(modeText(), "HARD");
}

TEST_F(WordGameLobbyTest, QuickPlayDrawsACategoryAndStartsAGame) {
    const int first = GameConfigs::getInstance()->getSubjects().begin()->first;
    // Scripts the random draw as 0, which picks the first category. It has to exist before the tap
    // and stay in scope while the draw is made.
    ScriptedRandom random({0});
    tap(pictureCentre("common/lobby/wordsearch_quickplay.png"));
    EXPECT_NE(running<WordGameScene>(), nullptr);
    // A depth of 1 means that the game took the lobby's place instead of being pushed over it.
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(GameConfigs::getInstance()->getCurrentSubjectId(), first);
    // Only the first sound is compared, so sounds that the opening game may add do not matter.
    EXPECT_EQ(takeSounds().front(), "btn-click");
}

TEST_F(WordGameLobbyTest, SettingsOpenOverTheLobbyAndCloseBackToIt) {
    tap(pictureCentre("common/lobby/wordsearch_lobby_settings.png"));
    EXPECT_NE(running<WordGameSetting>(), nullptr);
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(takeSounds(), Sounds{"btn-click"});
    tap(pictureCentre("common/pause/wordsearch_paused_close.png"));
    // The same pointer as before: the lobby waited under the settings and was not rebuilt.
    EXPECT_EQ(running<WordGameLobby>(), lobby);
    EXPECT_EQ(stackDepth(), 1u);
}

TEST_F(WordGameLobbyTest, EmailOnlyClicksAndStartGameReplacesTheLobbyWithTheCategories) {
    tap(pictureCentre("common/lobby/wordsearch_lobby_email.png"));
    // This also empties the list, so the check after START GAME sees that tap's click alone.
    EXPECT_EQ(takeSounds(), Sounds{"btn-click"});
    EXPECT_EQ(running<WordGameLobby>(), lobby);
    // The button's face (its pill and words) is the menu item's only child.
    const engine::Node* start = nullptr;
    // The button has no picture to look it up by, so it is found by its words: lobby child, then
    // item, then the item's face, then the label among the face's parts. What is kept is the item,
    // because its rectangle is measured and tapped.
    for (engine::Node* child : lobby->getChildren()) {
        for (engine::Node* item : child->getChildren()) {
            // Nodes without children are passed over, as front() on an empty list is undefined.
            if (item->getChildren().empty()) continue;
            for (engine::Node* part : item->getChildren().front()->getChildren()) {
                auto* label = dynamic_cast<engine::LabelTTF*>(part);
                if (label && label->getString() == "START GAME") start = item;
            }
        }
    }
    ASSERT_NE(start, nullptr);
    const engine::Rect rect = worldRect(start);
    // A button the quick play picture's size, not a bare word.
    EXPECT_EQ(rect.size, engine::Size(WordGameLobby::kButtonWidth, WordGameLobby::kButtonHeight));
    tap(Vec2(rect.getMidX(), rect.getMidY()));
    EXPECT_EQ(takeSounds(), Sounds{"btn-click"});
    EXPECT_NE(running<WordGameSelectSubjectScene>(), nullptr);
    EXPECT_EQ(stackDepth(), 1u);
}

TEST_F(WordGameLobbyTest, TheLayoutFollowsTheWindow) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::LabelTTF* type = lobby->getGameTypeLabel();
    const engine::LabelTTF* mode = lobby->getGameModeLabel();
    EXPECT_EQ(type->getContentSize(), engine::Size(200, 35));
    // Exact comparison works here because both sides come from the same product of the window
    // width and 0.5.
    EXPECT_EQ(type->getPositionX(), win.width * 0.5f);
    // A thumb's height apart, so their arrows' touch areas meet without overlapping.
    EXPECT_EQ(mode->getPositionY(), type->getPositionY() - screenframe::kMinimumTouchPoints);
    // In the middle of the band, which is only as tall as it needs.
    EXPECT_EQ(pictureCentre("common/lobby/wordsearch_quickplay.png"),
              Vec2(win.width * 0.5f, WordGameLobby::kBandHeight * 0.5f));
    // Leaves room for at most half a touch height above and below the 88 points in the middle.
    EXPECT_LE(WordGameLobby::kBandHeight, 88 + 2 * screenframe::kMinimumTouchPoints * 0.5f);
    // The settings button keeps 60 points from the right and top edges, so it moves with the
    // window's size.
    EXPECT_EQ(pictureCentre("common/lobby/wordsearch_lobby_settings.png"),
              Vec2(win.width - 60, win.height - 60));
}

}  // namespace
}  // namespace scenestest
