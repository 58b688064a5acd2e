// Shared set-up of the play-scene tests: a director over a 640 x 1136 GL view with no GL
// context, fonts measured by FreeType through fontconfig, the shipped assets and sound
// table, a recording audio backend, a records store in a fresh database file and a
// virtual frame clock. Touches go in through the GL view as a host sends them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameRecordStore.h"
#include "engine/base/Geometry.h"
#include "engine/platform/GLView.h"
#include "puzzle/Grid.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

class WordGameScene;

namespace engine {
class RecordingAudioBackend;
}

namespace playtest {

constexpr float kFrameWidth = 640;
constexpr float kFrameHeight = 1136;

class PlaySceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a play scene over the given letters (top row first) and shows it for one frame.
    WordGameScene* startScene(const std::vector<std::string>& rowsTopFirst,
                              const std::vector<std::string>& questions);
    // Runs a play scene with a generated puzzle of the current category.
    WordGameScene* startGeneratedScene();

    // One frame after seconds of virtual time.
    void frame(double seconds = 1.0 / 60.0);
    // Frames of a quarter second covering the time.
    void advance(double seconds);

    // A finger in GL points (origin bottom-left), sent through the GL view in view pixels.
    void touchDown(const engine::Vec2& point);
    void touchMove(const engine::Vec2& point);
    void touchUp(const engine::Vec2& point);
    // The same at the centre of a cell of the running scene.
    void touchDown(const Grid& cell);
    void touchMove(const Grid& cell);
    void touchUp(const Grid& cell);
    // The system takes the finger away (the touch is cancelled, not lifted).
    void touchCancel(const Grid& cell);
    void touchCancel(const engine::Vec2& point);
    // Down on the first cell, a move onto every later one, up on the last.
    void drag(const std::vector<Grid>& cells);
    // A drag along a straight line through every cell from one end to the other.
    void dragLine(const Grid& from, const Grid& to);

    // The sound names played since the last call, in order.
    std::vector<std::string> takeSounds();

    WordGameScene* scene = nullptr;
    engine::GLView view;
    engine::RecordingAudioBackend* recorder = nullptr;
    TempDir dir;
    std::unique_ptr<DBController> database;
    std::unique_ptr<Game> records;
    std::unique_ptr<GameRecordStore> recordStore;  // the rules' way to records
    double clockSeconds = 0;
};

}  // namespace playtest
