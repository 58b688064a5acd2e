// The category selection's layout from the window size and the catalogue, the tiles'
// hit menus, and the ways on: a tile's category, quick play, back to the lobby and the
// settings.
#include "scenes/WordGameSelectSubjectScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioPlayer.h"
#include "engine/base/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/PictureAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "puzzle/GameConfigs.h"
#include "runtime/SceneFlow.h"
#include "scenes/FiveStarNode.h"
#include "scenes/MenuPalette.h"
#include "widgets/ClipNode.h"
#include "widgets/ModalMenu.h"
#include "widgets/ScrollLayer.h"
#include "widgets/TouchPriority.h"

using engine::Vec2;

namespace {

const char* const kBackPicture = "common/select/wordsearch_select_back.png";
const char* const kSettingsPicture = "common/select/wordsearch_select_setting.png";
const char* const kArrowPicture = "common/select/wordsearch_select_arrow.png";
const char* const kQuickPlayPicture = "common/lobby/wordsearch_quickplay.png";
const engine::Color4B kBackground(231, 231, 231, 255);
const engine::Color3B kBlack(0, 0, 0);

void playEffect(const char* key) {
    AudioPlayer::getInstance()->playEffectByKey(key);
}

// A tile's invisible button. It shares every touch with the band's scroller (it does
// not swallow, on every entry of the scene, also after the settings scene was pushed
// over it and popped), and takes only touches inside the band, so a finger above or
// below the band never presses a tile scrolled out of view.
class BandTileMenu : public ModalMenu {
public:
    static BandTileMenu* create(engine::MenuItem* item, const engine::Rect& band) {
        return engine::createAutoreleased<BandTileMenu>([&](BandTileMenu& menu) {
            menu.band_ = band;
            return menu.initWithArray({item}, kModalMenuPriority);
        });
    }
    void registerWithTouchDispatcher() override {
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
            this, kModalMenuPriority, /*swallowsTouches=*/false);
    }
    bool touchBegan(engine::Touch* touch) override {
        if (!band_.containsPoint(touch->getLocation())) return false;
        return ModalMenu::touchBegan(touch);
    }
    std::string getDescription() const override { return "BandTileMenu"; }

private:
    friend class engine::RefFactory;
    BandTileMenu() = default;
    engine::Rect band_;
};

// The picture's name: the English name of the category of the same id, so every
// language shows the same pictures.
std::string pictureName(const Subject& subject) {
    return subject.picture.empty() ? subject.name : subject.picture;
}

}  // namespace

WordGameSelectSubjectScene* WordGameSelectSubjectScene::create() {
    return engine::createAutoreleased<WordGameSelectSubjectScene>();
}

engine::Scene* WordGameSelectSubjectScene::scene() {
    return sceneWith(create());
}

engine::Rect WordGameSelectSubjectScene::bandRect() {
    const engine::Size win = winSize();
    return engine::Rect(0, kBandBottom, win.width, win.height - kBandBottom - kBandTopMargin);
}

std::string WordGameSelectSubjectScene::picturePathFor(const std::string& categoryName) {
    return "common/select/" + categoryName + ".png";
}

void WordGameSelectSubjectScene::initUI() {
    const engine::Size win = winSize();
    engine::LayerColor* background = engine::LayerColor::create(kBackground, win.width, win.height);
    background->setAnchorPoint(Vec2(0, 0));
    background->setPosition(Vec2(0, 0));
    addChild(background, 0);
    addTopBar();
    addQuickPlay();
    addBand();
}

engine::Menu* WordGameSelectSubjectScene::addSizedButton(const std::string& file,
                                                         engine::MenuHandler handler, float y,
                                                         bool atRight) {
    engine::Menu* menu = addImageButton(file, handler, Vec2(0, y), 1);
    if (!menu) return nullptr;
    const float width = menu->getChildren().front()->getContentSize().width;
    menu->setPositionX(atRight ? winSize().width - width * 0.5f - 20 : width * 0.5f + 20);
    return menu;
}

void WordGameSelectSubjectScene::addTopBar() {
    const engine::Size win = winSize();
    const float y = win.height - 50;
    addSizedButton(kBackPicture,
                   engine::menuHandler(&WordGameSelectSubjectScene::menubackLobbyCallback), y,
                   false);
    engine::LabelTTF* title =
        text("SELECT CATEGORY", MenuPalette::kLightFont, 40, MenuPalette::kTitleGreen);
    title->setPosition(Vec2(win.width * 0.5f, y));
    addChild(title, 0);
    addSizedButton(kSettingsPicture,
                   engine::menuHandler(&WordGameSelectSubjectScene::menuSettingCallback), y, true);
}

// Centred in the strip under the band, its top 20 points below the band.
void WordGameSelectSubjectScene::addQuickPlay() {
    engine::Menu* menu = addImageButton(
        kQuickPlayPicture, engine::menuHandler(&WordGameSelectSubjectScene::menuQuickStartCallback),
        Vec2(winSize().width * 0.5f, 0), 1);
    if (!menu) return;
    const float height = menu->getChildren().front()->getContentSize().height;
    menu->setPositionY(kBandBottom - height * 0.5f - 20);
}

void WordGameSelectSubjectScene::addBand() {
    const engine::Size win = winSize();
    const engine::Rect band = bandRect();
    clip_ = ClipNode::create();
    clip_->setClipRect(band);
    addChild(clip_, 100);
    scroller_ = ModalScrollLayer::create();
    scroller_->setParentClipRegion(band);
    // The tiles' backgrounds, pictures and captions never cover one another wrongly when
    // drawn kind by kind: the band then costs a draw call per kind, not several per tile.
    scroller_->setDrawnByState(true);
    clip_->addChild(scroller_);

    packBandPictures();
    // A wide world takes the tiles two to a row, so a tile is not stretched across it.
    const int columns = twoColumns() ? 2 : 1;
    const float gap = kTilePitch - kTileHeight;
    const float tileWidth = (win.width - gap * (columns - 1)) / columns;
    float contentLength = kContentTail;
    float y = win.height - kBandTopMargin - kTileHeight;
    int column = 0;
    for (const auto& entry : GameConfigs::getInstance()->getSubjects()) {
        addTile(entry.first, entry.second.name, Vec2(column * (tileWidth + gap), y), tileWidth);
        if (column == 0) contentLength += kTilePitch;
        if (++column == columns) {
            column = 0;
            y -= kTilePitch;
        }
    }
    scroller_->setParam(kScrollVertical, band.size, contentLength);
}

// The categories' pictures, the arrow and the stars in one texture, once per process:
// with the band drawn state by state, all of the tiles' pictures are then one draw call.
void WordGameSelectSubjectScene::packBandPictures() {
    std::vector<std::string> files;
    for (const auto& entry : GameConfigs::getInstance()->getSubjects()) {
        files.push_back(picturePathFor(pictureName(entry.second)));
    }
    files.push_back(kArrowPicture);
    for (const std::string& star : FiveStarNode::pictureFiles()) files.push_back(star);
    const engine::SpriteFrame* packed =
        engine::SpriteFrameCache::getInstance()->findSpriteFrame(kArrowPicture);
    if (packed && !packed->getPicturePath().empty()) return;
    engine::PictureAtlas::pack(files);
}

// A picture of the band, from the atlas when it was packed there.
engine::Sprite* WordGameSelectSubjectScene::bandPicture(const std::string& file) {
    if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(file)) return sprite;
    return picture(file);
}

void WordGameSelectSubjectScene::addTile(int categoryId, const std::string& name, const Vec2& at,
                                         float width) {
    engine::LayerColor* tile = engine::LayerColor::create(MenuPalette::kWhite, width, kTileHeight);
    tile->setPosition(at);
    const float middle = kTileHeight * 0.5f;

    const auto& subjects = GameConfigs::getInstance()->getSubjects();
    const auto subject = subjects.find(categoryId);
    engine::Sprite* photo = bandPicture(
        picturePathFor(subject != subjects.end() ? pictureName(subject->second) : name));
    photo->setAnchorPoint(Vec2(0, 0.5f));
    photo->setPosition(Vec2(20, middle));
    tile->addChild(photo);

    engine::LabelTTF* caption = text(name, MenuPalette::kLightFont, 28, kBlack);
    caption->setAnchorPoint(Vec2(0, 0.5f));
    caption->setPosition(Vec2(photo->getPositionX() + photo->getContentSize().width + 20, middle));
    tile->addChild(caption);

    engine::Sprite* arrow = bandPicture(kArrowPicture);
    arrow->setAnchorPoint(Vec2(1, 0.5f));
    arrow->setPosition(Vec2(width - 20, middle));
    tile->addChild(arrow);

    const GameConfigs* configs = GameConfigs::getInstance();
    FiveStarNode* stars = FiveStarNode::create();
    stars->setStar(configs->getStar(categoryId, configs->getCurrentGameType(),
                                    configs->getCurrentGameModeIndex()));
    stars->setPosition(Vec2(arrow->getPositionX() - arrow->getContentSize().width - 20 -
                                stars->getContentSize().width * 0.5f,
                            middle));
    tile->addChild(stars);

    // The tile's button reaches to the middle of the separator on each side, so a tap on
    // a separator starts one of its two tiles.
    const float reach = (kTilePitch - kTileHeight) * 0.5f;
    engine::LabelTTF* blank = engine::LabelTTF::create(
        " ", MenuPalette::kLightFont, 36, engine::Size(width, kTileHeight + 2 * reach),
        engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(
        blank, this, engine::menuHandler(&WordGameSelectSubjectScene::menuStartGameCallback));
    item->setAnchorPoint(Vec2(0, 0));
    item->setTag(categoryId);
    BandTileMenu* hit = BandTileMenu::create(item, bandRect());
    hit->setPosition(Vec2(0, -reach));
    tile->addChild(hit);
    scroller_->addChild(tile, 0);
}

// ---- Choices ---------------------------------------------------------------------------

void WordGameSelectSubjectScene::menuStartGameCallback(engine::Ref* sender) {
    playEffect("btn-click");
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const int categoryId = node->getTag();
    // The category is set only when the game really starts (not for a second tap).
    SceneFlow::replace(this, [categoryId] {
        GameConfigs::getInstance()->setCurrentSubjectId(categoryId);
        const SceneFlow::Factory& play = SceneFlow::table().play;
        return play ? play() : nullptr;
    });
}

void WordGameSelectSubjectScene::menuQuickStartCallback(engine::Ref*) {
    playEffect("btn-click");
    SceneFlow::replace(this, [] {
        GameConfigs::getInstance()->randomSetCurrentSubjectId();
        const SceneFlow::Factory& play = SceneFlow::table().play;
        return play ? play() : nullptr;
    });
}

void WordGameSelectSubjectScene::menubackLobbyCallback(engine::Ref*) {
    playEffect("btn-click");
    SceneFlow::replace(this, SceneFlow::table().lobby);
}

void WordGameSelectSubjectScene::menuSettingCallback(engine::Ref*) {
    playEffect("btn-click");
    SceneFlow::push(this, SceneFlow::table().settings);
}
