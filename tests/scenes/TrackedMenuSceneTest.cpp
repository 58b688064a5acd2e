// The row tracker on the real pause and settings scenes: a finger's path over the rows
// (down, moves, up or cancel) as one table of cases, each checked for the row that fired,
// the rows left darkened, the press left standing and the sounds; the close button is
// served before the tracker.
#include "scenes/TrackedMenuScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/base/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "runtime/SceneFlow.h"
#include "scenes/MenuPalette.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSetting.h"

namespace scenestest {
namespace {

using engine::Vec2;
using playtest::kFrameWidth;

// Where a finger goes, named by the pause scene's layout.
enum class At { Row0, Row1, Row1Left, Row1Right, Row2, EdgeOfRows0And1, Outside, Close };

// The place is named, not stored as a point: run() turns it into coordinates when the step is
// reached, from the rows as they then lie.
struct Step {
    enum Kind { Down, Move, Up, Cancel } kind;
    At at;
};

// The cases below fill these fields by position, so their order must match every entry in kCases.
struct TrackerCase {
    const char* name;
    std::vector<Step> steps;
    std::string fired;        // what the scene did: the scene built, "resume", or ""
    // -1 stands for no press; otherwise the row's index, counted from 0 at the top.
    int pressedAfter;         // pressedIndex once the steps are done
    // A set, because a press on a shared edge can darken two rows at once.
    std::set<int> darkAfter;  // rows showing the pressed colour
    std::vector<std::string> sounds;
};

class TrackedMenuSceneTest : public MenuSceneFixture {
protected:
    // Also called by hand between the cases of one test, where the members live on. That is why
    // the two records are cleared here and not left to construction.
    void SetUp() override {
        MenuSceneFixture::SetUp();
        built.clear();
        soundsAtCallback.clear();
        // Each choice shows up as the scene its factory built.
        SceneFlow::Table& table = SceneFlow::table();
        table.play = recorder("play");
        table.lobby = recorder("lobby");
        table.settings = recorder("settings");
        // The plain scene underneath gives the pause scene something to return to. Once the pause
        // scene is popped the stack is one deep, which is what fired() looks for.
        base = runFirst(engine::Scene::create());
        engine::Director::getInstance()->pushScene(WordGamePausedScene::scene());
        // The pushed scene takes over at the next frame, so it is looked up only after one has
        // run.
        frame();
        pause = running<WordGamePausedScene>();
        // Drops whatever sounded while the scenes were set up, so a test sees its own sounds
        // alone.
        takeSounds();
    }

    // The factory returned notes its name and drains the sounds heard so far, so a click made
    // before the callback lands in soundsAtCallback and one made after it is left for the test.
    // The name is captured by copy because the factory runs long after the argument is gone.
    SceneFlow::Factory recorder(const std::string& name) {
        return [this, name] {
            built.push_back(name);
            soundsAtCallback = takeSounds();
            return engine::Scene::create();
        };
    }

    // Row centres are worked out from position and content size, which takes a row's position to
    // be its lower left corner and its parent to sit at the origin.
    Vec2 point(At at) const {
        const auto& rows = pause->getMenuItems();
        auto centreOf = [](const engine::LayerColor* row) {
            const engine::Rect r(row->getPosition(), row->getContentSize());
            return Vec2(r.getMidX(), r.getMidY());
        };
        switch (at) {
            case At::Row0:
                return centreOf(rows[0].node);
            case At::Row1:
                return centreOf(rows[1].node);
            case At::Row1Left:
                // 20 points in from the left edge, at the same height as Row1Right, so a slide
                // between the two never leaves the row.
                return Vec2(20, centreOf(rows[1].node).y);
            case At::Row1Right:
                return Vec2(kFrameWidth - 20, centreOf(rows[1].node).y);
            case At::Row2:
                return centreOf(rows[2].node);
            case At::EdgeOfRows0And1:
                // The bottom of row 0 is also the top of row 1, since the rows lie exactly
                // kRowHeight apart.
                return Vec2(kFrameWidth / 2, rows[0].node->getPositionY());
            case At::Outside:
                return Vec2(kFrameWidth / 2, pause->getMenuRect().getMaxY() + 100);
            case At::Close:
                return pictureCentre("common/pause/wordsearch_paused_close.png");
        }
        return Vec2();
    }

    // Asks for no frame between steps, so a scene change set off by a release is still pending
    // when the steps end. Both fired() and the checks on the pause scene depend on that.
    void run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            const Vec2 p = point(step.at);
            switch (step.kind) {
                case Step::Down:
                    touchDown(p);
                    break;
                case Step::Move:
                    touchMove(p);
                    break;
                case Step::Up:
                    touchUp(p);
                    break;
                case Step::Cancel:
                    touchCancel(p);
                    break;
            }
        }
    }

    // A built scene decides first. With none built, a pending change with one scene left on the
    // stack means the pause scene was popped; a pending change alone would not tell a pop from a
    // replacement.
    std::string fired() const {
        if (!built.empty()) return built.front();
        engine::Director* director = engine::Director::getInstance();
        return director->isSceneChangePending() && stackDepth() == 1 ? "resume" : "";
    }

    // Goes by colour alone: a row that was pressed keeps its pressed opacity after it turns white
    // again, so opacity would report it as dark.
    std::set<int> darkRows() const {
        std::set<int> dark;
        const auto& rows = pause->getMenuItems();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].node->getColor() == MenuPalette::kRowPressed) dark.insert(int(i));
        }
        return dark;
    }

    engine::Scene* base = nullptr;
    // Belongs to the running scene and is fetched anew by each SetUp; a pointer kept from an
    // earlier case must not be used.
    WordGamePausedScene* pause = nullptr;
    std::vector<std::string> built;
    std::vector<std::string> soundsAtCallback;
};

using S = Step;
// Each path starts on a fresh pause scene. Take the slide off and back: the press on row 1 ends at
// the move outside, and moving back does not renew it, so the release fires nothing and leaves -1
// with no dark row. Without the move, a release outside leaves the press standing: index 1, row 1
// dark.
const TrackerCase kCases[] = {
    {"a release on the row pressed runs its callback, then clicks",
     {{S::Down, At::Row1}, {S::Up, At::Row1}},
     "play",
     -1,
     {},
     {"btn-click"}},
    {"sliding along the pressed row keeps the press",
     {{S::Down, At::Row1Left}, {S::Move, At::Row1Right}, {S::Up, At::Row1Right}},
     "play",
     -1,
     {},
     {"btn-click"}},
    {"the top row pops the pause scene",
     {{S::Down, At::Row0}, {S::Up, At::Row0}},
     "resume",
     -1,
     {},
     {"btn-click"}},
    {"sliding off the row and back cancels the press",
     {{S::Down, At::Row1}, {S::Move, At::Outside}, {S::Move, At::Row1}, {S::Up, At::Row1}},
     "",
     -1,
     {},
     {}},
    {"sliding onto the neighbouring row cancels the press",
     {{S::Down, At::Row1}, {S::Move, At::Row2}, {S::Up, At::Row2}},
     "",
     -1,
     {},
     {}},
    {"a release outside the rows runs nothing and leaves the row dark",
     {{S::Down, At::Row1}, {S::Up, At::Outside}},
     "",
     1,
     {1},
     {}},
    {"a press on the shared edge darkens both rows, the lower one pressed",
     {{S::Down, At::EdgeOfRows0And1}},
     "",
     1,
     {0, 1},
     {}},
    {"a release on the shared edge runs the lower row and lightens both",
     {{S::Down, At::EdgeOfRows0And1}, {S::Up, At::EdgeOfRows0And1}},
     "play",
     -1,
     {},
     {"btn-click"}},
    {"a touch that went down outside the rows never fires one",
     {{S::Down, At::Outside}, {S::Move, At::Row1}, {S::Up, At::Row1}},
     "",
     -1,
     {},
     {}},
    {"a press left by a release outside does not fire for the next touch",
     {{S::Down, At::Row1},
      {S::Up, At::Outside},
      {S::Down, At::Outside},
      {S::Move, At::Row1},
      {S::Up, At::Row1}},
     "",
     -1,
     {},
     {}},
    {"a cancelled touch ends the press without running anything",
     {{S::Down, At::Row1}, {S::Cancel, At::Row1}},
     "",
     -1,
     {},
     {}},
    {"the close button is served before the tracker",
     {{S::Down, At::Close}, {S::Up, At::Close}},
     "resume",
     -1,
     {},
     {"btn-click"}},
};

TEST_F(TrackedMenuSceneTest, AFingersPathOverTheRows) {
    // One scene per case: the fixture is rebuilt by hand between them.
    for (const TrackerCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once before the body, so tearing down first keeps
        // the calls paired; its own final TearDown then matches the last SetUp here.
        TearDown();
        SetUp();
        ASSERT_NE(pause, nullptr);
        run(c.steps);
        EXPECT_EQ(fired(), c.fired);
        EXPECT_EQ(pause->getPressedIndex(), c.pressedAfter);
        EXPECT_EQ(darkRows(), c.darkAfter);
        // Holds only what sounded after a factory ran, since the factory drained the rest. A click
        // made too early would fail both this check and the next.
        EXPECT_EQ(takeSounds(), c.sounds);
        // The sound comes after the callback, never before it.
        EXPECT_TRUE(soundsAtCallback.empty());
        // A finger still down is let go before the next case.
        touchCancel(Vec2());
    }
}

TEST_F(TrackedMenuSceneTest, ThePressedRowTakesThePressedColourAndOpacity) {
    run({{S::Down, At::Row2}});
    const engine::LayerColor* row = pause->getMenuItems()[2].node;
    EXPECT_EQ(row->getColor(), MenuPalette::kRowPressed);
    EXPECT_EQ(row->getOpacity(), MenuPalette::kRowPressedOpacity);
    // The finger is still down from the first run, so this is a slide off the row, which ends the
    // press.
    run({{S::Move, At::Outside}});
    // Back to white; the opacity stays, which over the white background looks the same.
    EXPECT_EQ(row->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(row->getOpacity(), MenuPalette::kRowPressedOpacity);
}

TEST_F(TrackedMenuSceneTest, TheRowsFillTheirAreaTopRowFirst) {
    const auto& rows = pause->getMenuItems();
    ASSERT_EQ(rows.size(), 4u);
    // Heights grow upwards, so each later row sits one kRowHeight lower than the one before.
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].node->getPositionY(),
                  rows[i - 1].node->getPositionY() - TrackedMenuScene::kRowHeight);
    }
    // The last row is the lowest, so its position is the lower left corner of the whole area.
    EXPECT_EQ(pause->getMenuRect(),
              engine::Rect(rows.back().node->getPosition(),
                           engine::Size(kFrameWidth, 4 * TrackedMenuScene::kRowHeight)));
}

TEST_F(TrackedMenuSceneTest, TheSettingsRowSoundsOnlyFromItsCallback) {
    engine::Director::getInstance()->pushScene(WordGameSetting::scene());
    frame();
    takeSounds();
    tapRow("Email Support");
    // Exactly one click: if the tracker added its own to the callback's, the list would hold two.
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"btn-click"}));
    EXPECT_NE(running<WordGameSetting>(), nullptr);
}

}  // namespace
}  // namespace scenestest
