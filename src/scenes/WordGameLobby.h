// The home screen: the game's title, the game type and the difficulty with arrows that
// step through them both ways, "START GAME" (the category selection), quick play (a
// random category straight into a game), the settings and an e-mail button; under
// "START GAME", when a puzzle was kept in progress, a "CONTINUE" row that takes the
// player back into it, with a line naming it. The choices
// live in GameConfigs, so they hold across visits to the lobby for the life of the
// process. All input goes through engine menus; the layer itself reacts to no touch.
#pragma once

#include "scenes/MenuScene.h"

namespace engine {
class LabelTTF;
class Scene;
}  // namespace engine

struct KeptPuzzle;

class WordGameLobby : public MenuScene {
public:
    static WordGameLobby* create();
    static engine::Scene* scene();

    // The grey band along the bottom holds the quick play picture (88 points tall) with
    // this much above and below it.
    static constexpr float kBandHeight = 168.0f;
    // "START GAME" and "CONTINUE" are buttons of the quick play picture's size.
    static constexpr float kButtonWidth = 320.0f;
    static constexpr float kButtonHeight = 88.0f;
    static constexpr float kChoiceBoxWidth = 200.0f;
    static constexpr float kChoiceBoxHeight = 35.0f;
    static constexpr float kHotZoneWidth = 100.0f;
    static constexpr float kHotZoneHeight = 60.0f;
    static constexpr float kQuickPlayY = kBandHeight * 0.5f;

    void menuGameTypeAddCallback(engine::Ref* sender);
    void menuGameTypeMinusCallback(engine::Ref* sender);
    void menuGameModeAddCallback(engine::Ref* sender);
    void menuGameModeMinusCallback(engine::Ref* sender);
    void menuStartGameCallback(engine::Ref* sender);
    void menuQuickStartCallback(engine::Ref* sender);
    void menuSettingCallback(engine::Ref* sender);
    void menuEmailCallback(engine::Ref* sender);
    void menuContinueCallback(engine::Ref* sender);
    // Today's daily puzzle (WordGameScene::dailyScene), and the statistics pushed over
    // the lobby.
    void menuDailyCallback(engine::Ref* sender);
    void menuStatisticsCallback(engine::Ref* sender);
    static constexpr const char* kStatisticsPicture = "common/lobby/wordsearch_lobby_stats.png";

    void onEnterTransitionDidFinish() override;
    // "2027-01-04 · done · streak 3": today's date, whether its daily puzzle is done and
    // the streak.
    engine::LabelTTF* getDailyLine() const { return dailyLine_; }

    engine::LabelTTF* getGameTypeLabel() const { return gameTypeLabel_; }
    engine::LabelTTF* getGameModeLabel() const { return gameModeLabel_; }

protected:
    friend class engine::RefFactory;
    WordGameLobby() = default;

    void initUI() override;

private:
    void addBackground();
    void addCornerButtons();
    // A type or difficulty label with its two arrows and two hot zones; returns the label.
    // The label, its arrows and its hot zones, each added to `block`.
    engine::LabelTTF* addChoice(const std::string& current, float y, engine::MenuHandler minus,
                                engine::MenuHandler add, Block& block);
    void addArrows(const engine::LabelTTF* choice, Block& block);
    void addHotZone(const engine::LabelTTF* choice, bool right, engine::MenuHandler handler,
                    Block& block);
    // A button: a pill the quick play picture's size, filled green with white words, or
    // (outlined) white with a green edge and green words.
    engine::Menu* addPillButton(const char* words, bool outlined, engine::MenuHandler handler);
    // "START GAME" and quick play; returns the y of "START GAME".
    engine::Menu* addStartButtons(float difficultyY, float difficultyHeight);
    Block addContinueRow(const KeptPuzzle& kept, float startY);
    // "DAILY PUZZLE" with today's date, whether it is done and the streak below it.
    Block addDailyRow(float aboveY);
    void showGameType();
    void showGameMode();

    engine::LabelTTF* gameTypeLabel_ = nullptr;  // child of the layer
    engine::LabelTTF* dailyLine_ = nullptr;
    engine::LabelTTF* gameModeLabel_ = nullptr;  // child of the layer
};
