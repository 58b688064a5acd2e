// The category selection on its real node tree and the shipped catalogue: tiles in id
// order with their pictures, names and stars; tap versus drag through the real touch
// dispatcher on a virtual clock; touches outside the band; the buttons' ways on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PlaySceneFixture.h"
#include "runtime/Clock.h"
#include "runtime/SceneFlow.h"
#include "scenes/FiveStarNode.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "widgets/ScrollLayer.h"

namespace scenestest {
namespace {

using engine::Vec2;

// What a test needs from one tile, found by looking through the node tree. The pointers are not
// owned and belong to the scene they were read from, so they are gathered again after each show().
// A part that is not found stays null.
struct Tile {
    engine::LayerColor* layer = nullptr;
    engine::Sprite* picture = nullptr;
    engine::LabelTTF* name = nullptr;
    FiveStarNode* stars = nullptr;
};

class SelectSubjectSceneTest : public playtest::PlaySceneFixture {
protected:
    void SetUp() override {
        PlaySceneFixture::SetUp();
        // Wall time follows the fixture's clockSeconds, so a gesture takes exactly the time its
        // frames add up to, however slow the machine is. Seconds are rounded to the nearest
        // millisecond: one frame of 1/60 s reads 17, not 16.
        Clock::setWallClockSource(
            [this] { return static_cast<int64_t>(std::llround(clockSeconds * 1000.0)); });
        GameConfigs::getInstance()->loadSubjectsConfig();
        SceneFlow::Table& table = SceneFlow::table();
        table = SceneFlow::Table();
        table.play = [this] { return made("play"); };
        table.lobby = [this] { return made("lobby"); };
        table.settings = [this] { return made("settings"); };
    }
    // The clock source and the table's functions hold `this`, so both are cleared before the
    // fixture goes away; left in place, they would point to a dead object in the next test.
    void TearDown() override {
        SceneFlow::table() = SceneFlow::Table();
        Clock::setWallClockSource(nullptr);
        PlaySceneFixture::TearDown();
    }

    // A stand-in for the scene a choice leads to, noting which one was asked for.
    engine::Scene* made(const std::string& which) {
        chosen.push_back(which);
        return engine::Scene::create();
    }

    // Builds a new selection scene from the current GameConfigs, so changes to type, difficulty or
    // records show only after another call. The cast relies on the layer being the scene's first
    // child. The frame of zero length lets the director start the scene without moving the clock.
    WordGameSelectSubjectScene* show() {
        engine::Scene* root = WordGameSelectSubjectScene::scene();
        select = static_cast<WordGameSelectSubjectScene*>(root->getChildren().front());
        engine::Director::getInstance()->runWithScene(root);
        frame(0);
        return select;
    }
    // Takes one tile per child of the scroller, in child order, and sorts the child's parts by
    // their type.
    std::vector<Tile> tiles() const {
        std::vector<Tile> out;
        for (engine::Node* child : select->getBandScroller()->getChildren()) {
            Tile tile;
            tile.layer = dynamic_cast<engine::LayerColor*>(child);
            for (engine::Node* part : child->getChildren()) {
                if (auto* label = dynamic_cast<engine::LabelTTF*>(part)) tile.name = label;
                if (auto* stars = dynamic_cast<FiveStarNode*>(part)) tile.stars = stars;
                auto* sprite = dynamic_cast<engine::Sprite*>(part);
                // The first sprite is taken as the picture; a later one does not replace it.
                if (sprite && !tile.picture) tile.picture = sprite;
            }
            out.push_back(tile);
        }
        return out;
    }
    // Adds the fills up to a number of stars: four at 100 and one at 50 give 4.5.
    static float litStars(const FiveStarNode* stars) {
        float lit = 0;
        for (int i = 0; i < FiveStarNode::kStarCount; ++i) {
            lit += stars->getStarTimer(i)->getPercentage() / 100.0f;
        }
        return lit;
    }
    // The middle is taken in the node's own space and then converted, so the result includes how
    // far the band has scrolled and can be used directly as a touch point.
    static Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
    }
    // Frames of 1/60 s; a touch between two of them.
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame(1.0 / 60.0);
    }
    // The finger goes up one frame after it went down and does not move, which makes this a tap
    // and not a drag. The last frame lets the scene act on it.
    void tapAt(const Vec2& point) {
        touchDown(point);
        frames(1);
        touchUp(point);
        frames(1);
    }
    // Tiles and categories share one order, so the tile's index is also the position in the
    // catalogue. The index must be below the number of categories, or the iterator runs past the
    // end.
    int idOfTile(size_t index) const {
        auto it = GameConfigs::getInstance()->getSubjects().begin();
        std::advance(it, index);
        return it->first;
    }

    WordGameSelectSubjectScene* select = nullptr;
    std::vector<std::string> chosen;
};

TEST_F(SelectSubjectSceneTest, TilesFollowTheCatalogueInIdOrderWithPicturesNamedAfterTheirNames) {
    show();
    const auto& subjects = GameConfigs::getInstance()->getSubjects();
    const std::vector<Tile> shown = tiles();
    ASSERT_EQ(shown.size(), subjects.size());
    // Makes sure that the full catalogue was loaded; with only a few tiles the checks would say
    // little.
    ASSERT_GT(shown.size(), 10u);
    const float top = playtest::kFrameHeight - 100;
    size_t i = 0;
    for (const auto& entry : subjects) {
        SCOPED_TRACE(entry.second.name);
        const Tile& tile = shown[i];
        ASSERT_NE(tile.name, nullptr);
        EXPECT_EQ(tile.name->getString(), entry.second.name);
        // Positions are bottom edges: the first tile lies its own height below `top`, and each
        // further one a pitch lower.
        EXPECT_EQ(tile.layer->getPositionY(), top - WordGameSelectSubjectScene::kTileHeight -
                                                  WordGameSelectSubjectScene::kTilePitch * i);
        ASSERT_NE(tile.picture->getTexture(), nullptr);
        const std::string path = tile.picture->getPicturePath();
        const std::string expected = WordGameSelectSubjectScene::picturePathFor(entry.second.name);
        // Without this, a path shorter than expected would make the unsigned subtraction below
        // wrap round.
        ASSERT_GE(path.size(), expected.size());
        // Only the end is compared, because the path may have a folder in front of the part that
        // picturePathFor gives.
        EXPECT_EQ(path.substr(path.size() - expected.size()), expected);
        // Every tile's picture is a part of one shared texture, drawn in one batch.
        EXPECT_EQ(tile.picture->getTexture(), shown[0].picture->getTexture());
        // Narrower than the texture, so the sprite shows a piece of the shared sheet and not the
        // whole of it.
        EXPECT_LT(tile.picture->getTextureRect().size.width,
                  tile.picture->getTexture()->getPixelsWide());
        ++i;
    }
    EXPECT_EQ(WordGameSelectSubjectScene::picturePathFor("Sea Life"), "common/select/Sea Life.png");
    // The band scrolls until the last tile sits 30 points above its bottom.
    const ScrollLayer* scroller = select->getBandScroller();
    // All tiles at one pitch each plus the 30 points of margin make the content height; what the
    // band cannot show of it is the distance to scroll.
    EXPECT_EQ(scroller->getMaxPos(), 30 + WordGameSelectSubjectScene::kTilePitch * subjects.size() -
                                         WordGameSelectSubjectScene::bandRect().size.height);
}

TEST_F(SelectSubjectSceneTest, StarsShowTheRecordOfTheCurrentTypeAndDifficulty) {
    GameConfigs* configs = GameConfigs::getInstance();
    const int rated = idOfTile(1);
    // The same category gets a different record in two slots, so reading the wrong type or
    // difficulty would show the wrong stars.
    recordStore->writeBest(rated, GameConfigs::recordSlot(0, 0), BestResult{3.0f, 40.0f});
    recordStore->writeBest(rated, GameConfigs::recordSlot(1, 2), BestResult{4.5f, 20.0f});
    show();
    std::vector<Tile> shown = tiles();
    EXPECT_FLOAT_EQ(litStars(shown[1].stars), 3.0f);
    EXPECT_FLOAT_EQ(litStars(shown[0].stars), 0.0f);  // no record: five unlit stars

    configs->addGameType();    // blitz
    // Stepping back from easy wraps to hard, so type 1 and mode 2 are now current, the slot that
    // holds 4.5. The later addGameMode wraps back to easy, whose blitz slot is empty.
    configs->minusGameMode();  // hard
    show();
    shown = tiles();
    EXPECT_FLOAT_EQ(litStars(shown[1].stars), 4.5f);
    configs->addGameMode();  // blitz, easy: no record
    show();
    EXPECT_FLOAT_EQ(litStars(tiles()[1].stars), 0.0f);
}

TEST_F(SelectSubjectSceneTest, TapStartsTheTilesCategoryAndADragScrollsInstead) {
    show();
    const Vec2 second = centreOf(tiles()[1].layer);
    touchDown(second);
    // Six moves of 10 points, one per frame, push the band up by 60, enough to count as a drag
    // although the finger started on a tile.
    for (int i = 1; i <= 6; ++i) {
        frames(1);
        touchMove(Vec2(second.x, second.y + 10.0f * i));
    }
    frames(1);
    touchUp(Vec2(second.x, second.y + 60));
    // Half a second for the band to stop moving, so that the tile positions read below stay valid
    // for the tap.
    frames(30);
    EXPECT_TRUE(chosen.empty());
    EXPECT_GT(select->getBandScroller()->getScrollPosition(), 0.0f);
    // Come to rest, the band asks for no more frames.
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isUpdateScheduled(
        select->getBandScroller()));

    const int wanted = idOfTile(2);
    tapAt(centreOf(tiles()[2].layer));
    ASSERT_EQ(chosen, std::vector<std::string>{"play"});
    EXPECT_EQ(GameConfigs::getInstance()->getCurrentSubjectId(), wanted);
}

// Every quarter point from one tile's middle to the next one's, across the separator
// between them: each tap starts one of the two tiles' categories, the nearer one's.
TEST_F(SelectSubjectSceneTest, EveryRowBetweenTwoTilesStartsOneOfTheirCategories) {
    show();
    const Vec2 upper = centreOf(tiles()[1].layer);
    const Vec2 lower = centreOf(tiles()[2].layer);
    const int upperId = idOfTile(1), lowerId = idOfTile(2);
    // The two middles lie the same distance from the separator, so it is halfway between them and
    // decides which tile is nearer.
    const float separator = (upper.y + lower.y) * 0.5f;
    std::vector<std::string> misses;
    for (float y = upper.y; y >= lower.y; y -= 0.25f) {
        // A new scene for each tap, so that all of them meet the band at rest and the positions
        // measured above still hold.
        show();
        chosen.clear();
        // Clears the choice, so a tap that starts nothing reads as -1 and not as the category of
        // the tap before.
        GameConfigs::getInstance()->setCurrentSubjectId(-1);
        tapAt(Vec2(upper.x, y));
        const int started = GameConfigs::getInstance()->getCurrentSubjectId();
        const int nearer = y > separator ? upperId : lowerId;
        const bool either = started == upperId || started == lowerId;
        // Exactly on the separator both tiles are equally near and either may start. The tolerance
        // of 0.01 is far below the step of 0.25, so at most one tap gets this leeway.
        const bool right = std::abs(y - separator) < 0.01f ? either : started == nearer;
        // Misses are collected and not checked one by one, so a failure reports how many there
        // were and where they begin. Comparing the whole list also catches a tap that starts two
        // games.
        if (chosen != std::vector<std::string>{"play"} || !right) {
            misses.push_back(std::to_string(y) + " started " + std::to_string(started));
        }
    }
    EXPECT_TRUE(misses.empty()) << misses.size() << " taps missed, the first at "
                                << (misses.empty() ? "" : misses.front());
}

// A quick drag of 480 points at 60 points a frame, then the finger held still for a
// second: the band has moved exactly as far as the finger, and stays under it.
TEST_F(SelectSubjectSceneTest, TheBandStaysUnderAFingerThatStopsAfterAQuickDrag) {
    show();
    const ScrollLayer* band = select->getBandScroller();
    // The band needs more than 480 points of travel, or it would stop at its end and not follow
    // the finger.
    ASSERT_GT(band->getMaxPos(), 480.0f);
    // Starts near the band's bottom to leave room for the long way up.
    const Vec2 start(centreOf(tiles()[1].layer).x, WordGameSelectSubjectScene::kBandBottom + 80);
    touchDown(start);
    for (int i = 1; i <= 8; ++i) {
        frames(1);
        touchMove(Vec2(start.x, start.y + 60.0f * i));
    }
    EXPECT_EQ(band->getScrollPosition(), 480.0f);
    // One second with the finger down but still: any speed kept from the drag would move the band
    // on and show up here.
    frames(60);
    EXPECT_EQ(band->getScrollPosition(), 480.0f) << "the band ran ahead of the finger";
    touchUp(Vec2(start.x, start.y + 480));
    frames(120);
    EXPECT_TRUE(chosen.empty()) << "a drag starts no game";
}

TEST_F(SelectSubjectSceneTest, TilesOutsideTheBandTakeNoTouch) {
    show();
    const engine::Rect band = WordGameSelectSubjectScene::bandRect();
    // At rest the later tiles lie under the band's bottom edge, over the quick play strip.
    const Vec2 hidden(40, 100);
    bool covered = false;
    // Confirms that some tile really spans the height of the point; otherwise a tap without effect
    // would prove nothing.
    for (const Tile& tile : tiles()) {
        const float bottom = tile.layer->getPositionY();
        covered = covered || (bottom <= hidden.y &&
                              hidden.y < bottom + WordGameSelectSubjectScene::kTileHeight);
    }
    ASSERT_TRUE(covered);
    tapAt(hidden);
    ASSERT_TRUE(chosen.empty());
    // Scrolled, the first tiles lie above the band, beside the title.
    select->getBandScroller()->setScrollPosition(300);
    // Read after the scroll, because the tile has moved up with the band; the next check makes
    // sure that it is really above the edge.
    const Vec2 above = centreOf(tiles()[0].layer);
    ASSERT_GT(above.y, band.origin.y + band.size.height);
    tapAt(Vec2(above.x, above.y));
    EXPECT_TRUE(chosen.empty());
}

// The buttons around the band and where they lead.
struct ButtonCase {
    // Becomes the end of the test's name, for which gtest takes only letters, digits and
    // underscores.
    const char* name;
    // A part of the button's texture path, enough to tell it from the other buttons.
    const char* picture;
    // The word that made() notes for the scene, as set up in the fixture's table.
    const char* leadsTo;
};

// Adds the parameter to the same fixture, so the plain tests above can go on using it with TEST_F.
class SelectSubjectButtonTest : public SelectSubjectSceneTest,
                                public testing::WithParamInterface<ButtonCase> {};

TEST_P(SelectSubjectButtonTest, LeadsOn) {
    show();
    engine::Node* button = nullptr;
    for (engine::Node* child : select->getChildren()) {
        auto* menu = dynamic_cast<engine::Menu*>(child);
        if (!menu) continue;
        // Looks only at a menu's first item. When that is no sprite item or has no texture, the
        // path stays empty and cannot match.
        auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren().front());
        auto* normal = item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
        const std::string path =
            normal && normal->getTexture() ? normal->getTexture()->getPath() : "";
        if (path.find(GetParam().picture) != std::string::npos) button = item;
    }
    ASSERT_NE(button, nullptr);
    tapAt(centreOf(button));
    // The whole list is compared, so the button must lead to one scene only, and with a single
    // click sound.
    EXPECT_EQ(chosen, std::vector<std::string>{GetParam().leadsTo});
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"btn-click"});
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SelectSubjectButtonTest,
    testing::Values(ButtonCase{"Back", "wordsearch_select_back", "lobby"},
                    ButtonCase{"Settings", "wordsearch_select_setting", "settings"},
                    ButtonCase{"QuickPlay", "wordsearch_quickplay", "play"}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(SelectSubjectSceneTest, TilesStillShareTheirTouchesAfterTheSettingsWereShownOverThem) {
    show();
    // An empty scene is enough here, as the test is about what happens to the tiles when they
    // leave the screen and return.
    SceneFlow::table().settings = [] { return engine::Scene::create(); };
    select->menuSettingCallback(nullptr);
    frames(1);
    ASSERT_EQ(engine::Director::getInstance()->getSceneStackSize(), 2u);  // pushed over it
    // The next frame carries out the change back, so the drag must not begin before it.
    engine::Director::getInstance()->popScene();
    frames(1);
    const Vec2 first = centreOf(tiles()[0].layer);
    touchDown(first);
    // The drag begins on a tile, so it scrolls only if the tile and the band both still receive
    // the touch after the return.
    for (int i = 1; i <= 6; ++i) {
        frames(1);
        touchMove(Vec2(first.x, first.y + 10.0f * i));
    }
    frames(1);
    touchUp(Vec2(first.x, first.y + 60));
    EXPECT_GT(select->getBandScroller()->getScrollPosition(), 0.0f);
}

TEST_F(SelectSubjectSceneTest, ShortCatalogueRestsAtZero) {
    // Replaces the shipped catalogue with a single category, which must happen before show()
    // builds the tiles.
    ASSERT_TRUE(GameConfigs::getInstance()->loadSubjectsFromText(
        R"({"Birds": {"subjectid": 4, "wordlist": ["OWL", "HEN", "EMU", "JAY", "TIT", "AUK"]}})"));
    show();
    EXPECT_EQ(tiles().size(), 1u);
    // The content is shorter than the band, so the distance to scroll is held at 0 and does not
    // turn negative.
    EXPECT_EQ(select->getBandScroller()->getMaxPos(), 0.0f);
}

}  // namespace
}  // namespace scenestest
