// Set-up and touch helpers of the play-scene tests.
#include "PlaySceneFixture.h"

#include <algorithm>
#include <cstdlib>

#include "audio/AudioPlayer.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/platform/desktop/RecordingAudioBackend.h"
#include "engine/render/FontLookup.h"
#include "engine/scene/Scene.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/WordGameScene.h"

namespace playtest {

namespace {
// All the touch helpers send this one id, so a down, its moves and its up or cancel are reported
// as the same finger.
constexpr intptr_t kFinger = 7;

// The size test must come first: with a tail longer than the text the unsigned subtraction would
// wrap and compare would throw.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void PlaySceneFixture::SetUp() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    view.setFrameSize(kFrameWidth, kFrameHeight);
    director->setOpenGLView(&view);
    // The lambda keeps this and reads clockSeconds at each call, so time stands still until
    // frame() moves it.
    director->setFrameClock([this] { return clockSeconds; });
    engine::FontconfigFontLookup::install();

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
    files->setWritablePath(dir.path());

    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    // The raw pointer has to be taken before the move empties backend. It owns nothing and must
    // not be used once TearDown replaces the backend.
    recorder = backend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(backend));
    AudioPlayer::getInstance()->resetTable();
    AudioPlayer::getInstance()->loadConfig();

    // Each of these three objects is built on a raw pointer to the one before. The header declares
    // them in the same order, so they are destroyed in reverse, users first.
    database = std::make_unique<DBController>(dir.path() + "/data.db", "play-test-device");
    records = std::make_unique<Game>(database.get());
    recordStore = std::make_unique<GameRecordStore>(records.get());
    GameConfigs* configs = GameConfigs::getInstance();
    configs->reset();
    configs->setRecordStore(recordStore.get());
    configs->setCurrentSubjectId(3);
}

// The singletons outlive the test, while the view and the record store are members, so both are
// detached here before the members are destroyed.
void PlaySceneFixture::TearDown() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(nullptr);
    GameConfigs::getInstance()->reset();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    AudioPlayer::getInstance()->resetTable();
    engine::setFontLookup(nullptr);
}

WordGameScene* PlaySceneFixture::startScene(const std::vector<std::string>& rowsTopFirst,
                                            const std::vector<std::string>& questions) {
    engine::Scene* root = WordGameScene::sceneWithLetters(rowsTopFirst, questions);
    if (!root) return nullptr;
    // The cast is unchecked: the root's first child has to be the play scene. When no root was
    // made, scene keeps its earlier value.
    scene = static_cast<WordGameScene*>(root->getChildren().front());
    engine::Director::getInstance()->runWithScene(root);
    // Zero seconds runs one pass of the main loop without moving the clock.
    frame(0);
    return scene;
}

WordGameScene* PlaySceneFixture::startGeneratedScene() {
    engine::Scene* root = WordGameScene::scene();
    if (!root) return nullptr;
    scene = static_cast<WordGameScene*>(root->getChildren().front());
    engine::Director::getInstance()->runWithScene(root);
    frame(0);
    return scene;
}

void PlaySceneFixture::frame(double seconds) {
    // The clock moves first, so the loop that follows already sees the new time.
    clockSeconds += seconds;
    engine::Director::getInstance()->mainLoop();
}

void PlaySceneFixture::advance(double seconds) {
    // Quarter seconds add up exactly, so the clock's one-second ticks land where expected.
    const int frames = static_cast<int>(seconds * 4 + 0.5);
    // The count is rounded to the nearest quarter: 1.1 s gives 4 frames, 1.2 s gives 5, and less
    // than 0.125 s gives none.
    for (int i = 0; i < frames; ++i) frame(0.25);
}

void PlaySceneFixture::touchDown(const engine::Vec2& point) {
    // Flips y to a top-left origin: a point at y 100 is sent as 1136 - 100 = 1036.
    view.handleTouchBegin(kFinger, point.x, kFrameHeight - point.y);
}
void PlaySceneFixture::touchMove(const engine::Vec2& point) {
    view.handleTouchMove(kFinger, point.x, kFrameHeight - point.y);
}
void PlaySceneFixture::touchUp(const engine::Vec2& point) {
    view.handleTouchEnd(kFinger, point.x, kFrameHeight - point.y);
}
// The cell overloads ask the scene for the position, so a scene must have been started first.
void PlaySceneFixture::touchDown(const Grid& cell) {
    touchDown(scene->getPos(cell));
}
void PlaySceneFixture::touchMove(const Grid& cell) {
    touchMove(scene->getPos(cell));
}
void PlaySceneFixture::touchUp(const Grid& cell) {
    touchUp(scene->getPos(cell));
}
void PlaySceneFixture::touchCancel(const Grid& cell) {
    touchCancel(scene->getPos(cell));
}
void PlaySceneFixture::touchCancel(const engine::Vec2& point) {
    view.handleTouchCancel(kFinger, point.x, kFrameHeight - point.y);
}

// The list must not be empty, as front() and back() need an element. One cell gives a down and an
// up with no move.
void PlaySceneFixture::drag(const std::vector<Grid>& cells) {
    touchDown(cells.front());
    for (size_t i = 1; i < cells.size(); ++i) touchMove(cells[i]);
    touchUp(cells.back());
}

void PlaySceneFixture::dragLine(const Grid& from, const Grid& to) {
    // Each difference of comparisons is the sign of the step, -1, 0 or 1. From (2,5) to (5,2) the
    // steps are 1 and -1 and the cells (2,5), (3,4), (4,3), (5,2). The ends must share a row,
    // column or diagonal: (0,0) to (1,3) would finish on (3,3).
    const int dRow = (to.row > from.row) - (to.row < from.row);
    const int dCol = (to.col > from.col) - (to.col < from.col);
    const int steps = std::max(std::abs(to.row - from.row), std::abs(to.col - from.col));
    std::vector<Grid> cells;
    for (int i = 0; i <= steps; ++i) cells.emplace_back(from.row + i * dRow, from.col + i * dCol);
    drag(cells);
}

std::vector<std::string> PlaySceneFixture::takeSounds() {
    const auto& table = AudioPlayer::getInstance()->table();
    std::vector<std::string> names;
    for (const auto& effect : recorder->takeRecord().effects) {
        // Table entries are matched as the tail of the played path, and the first match in table
        // order wins.
        auto entry = std::find_if(table.begin(), table.end(), [&](const auto& item) {
            return endsWith(effect.path, item.second);
        });
        // A path with no entry is kept with a leading "?", so an unexpected sound shows up in a
        // test's comparison instead of vanishing.
        names.push_back(entry == table.end() ? "?" + effect.path : entry->first);
    }
    return names;
}

}  // namespace playtest
