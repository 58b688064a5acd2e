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

    static constexpr float kBandHeight = 280.0f;
    static constexpr float kChoiceBoxWidth = 200.0f;
    static constexpr float kChoiceBoxHeight = 35.0f;
    static constexpr float kHotZoneWidth = 100.0f;
    static constexpr float kHotZoneHeight = 60.0f;
    static constexpr float kQuickPlayY = 224.0f;
    // Space left between the kept puzzle's line and the band.
    static constexpr float kContinueClearance = 16.0f;

    void menuGameTypeAddCallback(engine::Ref* sender);
    void menuGameTypeMinusCallback(engine::Ref* sender);
    void menuGameModeAddCallback(engine::Ref* sender);
    void menuGameModeMinusCallback(engine::Ref* sender);
    void menuStartGameCallback(engine::Ref* sender);
    void menuQuickStartCallback(engine::Ref* sender);
    void menuSettingCallback(engine::Ref* sender);
    void menuEmailCallback(engine::Ref* sender);
    void menuContinueCallback(engine::Ref* sender);

    void onEnterTransitionDidFinish() override;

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
    engine::LabelTTF* addChoice(const std::string& current, float y, engine::MenuHandler minus,
                                engine::MenuHandler add);
    void addArrows(const engine::LabelTTF* choice);
    void addHotZone(const engine::LabelTTF* choice, bool right, engine::MenuHandler handler);
    engine::Menu* addWordButton(const char* words, engine::MenuHandler handler);
    // "START GAME" and quick play; returns the y of "START GAME".
    float addStartButtons(float difficultyY, float difficultyHeight);
    float addContinueRow(const KeptPuzzle& kept, float startY);
    void showGameType();
    void showGameMode();

    engine::LabelTTF* gameTypeLabel_ = nullptr;  // child of the layer
    engine::LabelTTF* gameModeLabel_ = nullptr;  // child of the layer
};
