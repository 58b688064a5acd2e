// The category selection: every category of the catalogue as a tile in a vertically
// scrolling band (its picture, its name, its stars for the current game type and
// difficulty, an arrow), with a back button to the lobby, the settings, and quick play
// below the band. A tap on a tile starts a game in that category; a drag scrolls the
// band instead. The band is a clip node over a modal scroll layer; each tile's hit menu
// shares its touches with the scroller (it does not swallow), and the scroller takes a
// touch away from it once a drag passes 30 points. Everything shown is read from
// GameConfigs when the scene is built.
#pragma once

#include "engine/base/Geometry.h"
#include "scenes/MenuScene.h"

class ModalScrollLayer;
class ClipNode;

namespace engine {
class Scene;
}  // namespace engine

class WordGameSelectSubjectScene : public MenuScene {
public:
    static WordGameSelectSubjectScene* create();
    static engine::Scene* scene();

    static constexpr float kBandBottom = 220.0f;
    // The band ends this far below the top of the window.
    static constexpr float kBandTopMargin = 100.0f;
    // A tile is as tall as the minimum touch size (screenframe::kMinimumTouchPoints).
    static constexpr float kTileHeight = 96.0f;
    // From one tile's bottom to the next one's: 96 points of tile, 2 of gap.
    static constexpr float kTilePitch = 98.0f;
    // Room left under the last tile when the band is scrolled to its end.
    static constexpr float kContentTail = 30.0f;

    // The band's rectangle in world points: (0, 220, W, H - 320).
    static engine::Rect bandRect();
    // "common/select/" + the category's name exactly as the catalogue gives it + ".png".
    static std::string picturePathFor(const std::string& categoryName);

    void menuStartGameCallback(engine::Ref* sender);
    void menuQuickStartCallback(engine::Ref* sender);
    void menubackLobbyCallback(engine::Ref* sender);
    void menuSettingCallback(engine::Ref* sender);

    ModalScrollLayer* getBandScroller() const { return scroller_; }
    ClipNode* getBandClip() const { return clip_; }

protected:
    friend class engine::RefFactory;
    WordGameSelectSubjectScene() = default;

    void initUI() override;

private:
    void addTopBar();
    void addQuickPlay();
    void addBand();
    // A tile this wide with its bottom-left corner at `at` in the band's content.
    void addTile(int categoryId, const std::string& name, const engine::Vec2& at, float width);
    static void packBandPictures();
    static engine::Sprite* bandPicture(const std::string& file);
    // An image button whose position depends on its picture's size.
    engine::Menu* addSizedButton(const std::string& file, engine::MenuHandler handler, float y,
                                 bool atRight);

    ClipNode* clip_ = nullptr;              // child of the layer
    ModalScrollLayer* scroller_ = nullptr;  // child of clip_
};
