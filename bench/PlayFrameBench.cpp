// The cost of one frame of the play screen (scheduler, touch, draw, buffer swap) on a
// hard puzzle with a drag in progress, in a real off-screen GLES2 context, against an
// empty scene's frame measured the same way; a frame of the category selection while its
// band glides after a fling, beside the dragging play frame; the cost of an idle frame of the same
// screen (nothing touched, so mostly not drawn) against the dragging one; and the cost of a cold first frame: a fresh
// context, no cached shaders, textures or glyph faces, the catalogue and sound table
// read, the scene built and drawn once. Draw calls per frame are reported beside the
// times. The hard puzzle's drag frame with 11 of its 12 words found is set against the
// same frame with none found (interleaved repetitions, CPU time of every thread), and
// the gliding band against the drag frame, the ratios printed after the table. The
// frames paint only what changed onto a surface that keeps the last frame (as the
// headless host's does); the Whole rows draw the same frames whole, as every frame was
// drawn before, the grid from its off-screen texture, and the Direct rows whole with the
// grid drawn directly (the frame before the grid had a texture). The clock rows time the
// frame in which the clock turns to the next second, nobody touching the screen. Each
// ratio printed says whether its target is met.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RunTimeReporter.h"
#include "audio/AudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/platform/desktop/RecordingAudioBackend.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/CachedDrawingNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PlayFeedback.h"
#include "puzzle/WordGameScene.h"
#include "runtime/Clock.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "widgets/ScrollLayer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr intptr_t kFinger = 1;

// The process-wide pieces a host sets up once: files, fonts, sounds, the catalogue in
// hard mode, and a director drawing into an off-screen context on a virtual clock.
class PlayFrameHarness {
public:
    bool open(std::string* error) {
        context_ = engine::EglOffscreenContext::create(kWidth, kHeight, error);
        if (!context_) return false;
        engine::GLStateCache::invalidate();
        engine::Renderer::setGLDefaultValues();
        engine::ShaderCache::getInstance()->reloadDefaultShaders();

        char pattern[] = "/tmp/play_frame_bench_XXXXXX";
        if (!mkdtemp(pattern)) return false;
        writable_ = pattern;
        engine::FileUtils::getInstance()->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
        engine::FileUtils::getInstance()->setWritablePath(writable_);
        engine::FontconfigFontLookup::install();
        engine::AudioEngine::getInstance()->setBackend(
            std::make_unique<engine::RecordingAudioBackend>());

        engine::Director* director = engine::Director::getInstance();
        director->reset();
        view_.setFrameSize(kWidth, kHeight);
        // A pbuffer keeps what the last frame drew, as the headless host's does.
        view_.setSwapBehaviour({false, true});
        view_.setContextReady(true);
        view_.setSwapBuffersHook([this] { context_->swapBuffers(); });
        director->setOpenGLView(&view_);
        director->setFrameClock([this] { return clock_; });
        // Touch timing (a fling's speed) reads the wall clock: the same virtual time.
        Clock::setWallClockSource(
            [this] { return static_cast<int64_t>(std::llround(clock_ * 1000.0)); });
        return true;
    }

    void close() {
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setOpenGLView(nullptr);
        engine::AutoreleasePool::getInstance()->clear();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        Clock::setWallClockSource(nullptr);
        context_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(writable_, ignored);
    }

    // Reads what the launch reads and picks a hard puzzle of the first category.
    static void loadGameTables() {
        GameConfigs* configs = GameConfigs::getInstance();
        configs->reset();
        configs->loadSubjectsConfig();
        if (!configs->getSubjects().empty()) {
            configs->setCurrentSubjectId(configs->getSubjects().begin()->first);
        }
        configs->addGameMode();
        configs->addGameMode();
        AudioPlayer::getInstance()->loadConfig();
    }

    // One frame of 1/60 s.
    void frame() {
        clock_ += 1.0 / 60.0;
        engine::Director::getInstance()->mainLoop();
    }

    // Time passing between frames (touches arriving in between).
    void later(double seconds) { clock_ += seconds; }

    void run(engine::Scene* scene) {
        engine::Director::getInstance()->runWithScene(scene);
        frame();
    }

    // A finger in GL points, sent in view pixels as a host sends it.
    void down(const engine::Vec2& p) { view_.handleTouchBegin(kFinger, p.x, kHeight - p.y); }
    void move(const engine::Vec2& p) { view_.handleTouchMove(kFinger, p.x, kHeight - p.y); }
    void up(const engine::Vec2& p) { view_.handleTouchEnd(kFinger, p.x, kHeight - p.y); }

    unsigned drawCalls() const {
        return engine::Director::getInstance()->getRenderer()->getDrawCallsLastFrame();
    }

    engine::EglOffscreenContext* context() const { return context_.get(); }

private:
    std::unique_ptr<engine::EglOffscreenContext> context_;
    engine::GLView view_;
    std::string writable_;
    double clock_ = 0;
};

// Opens the harness with the game's tables loaded, or marks the benchmark skipped.
bool openWithTables(PlayFrameHarness& harness, benchmark::State& state) {
    std::string error;
    if (!harness.open(&error)) {
        state.SkipWithError(("no GLES2 context: " + error).c_str());
        return false;
    }
    PlayFrameHarness::loadGameTables();
    return true;
}

// Opens the harness and builds a hard play scene, or marks the benchmark skipped and
// returns null.
engine::Scene* openHardPlayScene(PlayFrameHarness& harness, benchmark::State& state) {
    if (!openWithTables(harness, state)) return nullptr;
    engine::Scene* scene = WordGameScene::scene();
    if (!scene) state.SkipWithError("the play scene could not be built");
    return scene;
}

// Baseline: the same frame loop with an empty scene and a finger moving over it.
void BM_EmptySceneFrame(benchmark::State& state) {
    PlayFrameHarness harness;
    std::string error;
    if (!harness.open(&error)) {
        state.SkipWithError(("no GLES2 context: " + error).c_str());
        return;
    }
    harness.run(engine::Scene::create());
    harness.down(engine::Vec2(100, 500));
    int i = 0;
    for (auto _ : state) {
        harness.move(engine::Vec2(100 + (i++ % 2) * 200, 500));
        harness.frame();
    }
    harness.up(engine::Vec2(100, 500));
    state.counters["draw_calls"] = harness.drawCalls();
    harness.close();
}

// A hard puzzle with a finger down on the bottom-left cell. Argument 0: the finger stays
// in the cell it reached (the common frame of a drag); 1: it reaches a new cell every
// frame, so the selection line and the selected letters change each time.
void BM_PlaySceneFrameWhileDragging(benchmark::State& state) {
    PlayFrameHarness harness;
    engine::Scene* scene = openHardPlayScene(harness, state);
    if (!scene) return;
    auto* play = static_cast<WordGameScene*>(scene->getChildren().front());
    harness.run(scene);
    const int side = play->getRows();
    harness.down(play->getPos(Grid(0, 0)));
    const engine::Vec2 ends[2] = {play->getPos(Grid(0, side - 1)),
                                  play->getPos(Grid(side - 1, side - 1))};
    harness.move(ends[0]);
    harness.frame();
    const bool crossCells = state.range(0) != 0;
    int i = 0;
    for (auto _ : state) {
        const engine::Vec2 target = crossCells ? ends[++i % 2] : ends[0] + engine::Vec2(i++ % 2, 0);
        harness.move(target);
        harness.frame();
    }
    state.counters["draw_calls"] = harness.drawCalls();
    harness.up(ends[0]);
    harness.close();
}

// A hard puzzle of fixed letters: word i of the twelve lies left to right on the i-th
// row from the top, the rest of the row Z.
std::vector<std::string> twelveWords() {
    return {"ELEPHANT", "GIRAFFE", "KANGAROO", "BUFFALO", "MONKEY",    "HEDGEHOG",
            "CHEETAH",  "RACCOON", "SQUIRREL", "GAZELLE", "PORCUPINE", "TORTOISE"};
}

// How the frames of a row are drawn.
enum class Drawing {
    InPart,           // painting only what changed (the engine's way)
    Whole,            // every frame whole, the grid from its texture
    WholeGridDirect,  // every frame whole, the grid drawn directly (as before its texture)
    // A host that swaps every frame over buffers whose contents are lost (a GLSurfaceView
    // without buffer age): every frame whole, drawn by the engine's rules.
    BufferLost,
    BufferLostGridDirect,  // the same with the grid drawn directly
};

void applyDrawing(Drawing drawing, WordGameScene* play) {
    engine::Director* director = engine::Director::getInstance();
    const bool lost = drawing == Drawing::BufferLost || drawing == Drawing::BufferLostGridDirect;
    director->setDamageTrackingEnabled(drawing == Drawing::InPart || lost);
    if (lost) {
        director->getOpenGLView()->setSwapBehaviour({true, false});
        director->getOpenGLView()->setBackBufferAgeSource([] { return 0; });
    }
    if (drawing == Drawing::WholeGridDirect || drawing == Drawing::BufferLostGridDirect) {
        play->getGridNode()->setCachingEnabled(false);
    }
}

// Finds `found` of the twelve words by dragging along their rows (untimed), then times a
// drag frame that reaches a new cell every frame, as in the dragging benchmark.
void dragFrameWithFoundWords(benchmark::State& state, int found,
                             Drawing drawing = Drawing::InPart) {
    PlayFrameHarness harness;
    if (!openWithTables(harness, state)) return;
    const std::vector<std::string> words = twelveWords();
    std::vector<std::string> rows;
    for (const std::string& word : words) rows.push_back(word + std::string(13 - word.size(), 'Z'));
    rows.push_back(std::string(13, 'Z'));
    engine::Scene* scene = WordGameScene::sceneWithLetters(rows, words);
    if (!scene) {
        state.SkipWithError("the play scene could not be built");
        return;
    }
    auto* play = static_cast<WordGameScene*>(scene->getChildren().front());
    applyDrawing(drawing, play);
    harness.run(scene);
    const int side = play->getRows();
    for (int i = 0; i < found; ++i) {
        const int row = side - 1 - i;
        harness.down(play->getPos(Grid(row, 0)));
        harness.move(play->getPos(Grid(row, static_cast<int>(words[i].size()) - 1)));
        harness.up(play->getPos(Grid(row, static_cast<int>(words[i].size()) - 1)));
        harness.frame();
    }
    if (play->getFoundCount() != found) {
        state.SkipWithError("the words were not found");
        return;
    }
    // The found words' pulses and the list's colours come to rest first.
    for (int i = 0; i < 120; ++i) harness.frame();
    harness.down(play->getPos(Grid(0, 0)));
    const engine::Vec2 ends[2] = {play->getPos(Grid(0, side - 1)),
                                  play->getPos(Grid(side - 1, side - 1))};
    const unsigned gridDrawsBefore = play->getGridNode()->getRedrawCount();
    int64_t frames = 0;
    int i = 0;
    for (auto _ : state) {
        harness.move(ends[++i % 2]);
        harness.frame();
        ++frames;
    }
    state.counters["draw_calls"] = harness.drawCalls();
    // The share of the timed frames that drew the grid into its texture again.
    state.counters["grid_redrawn"] =
        frames
            ? static_cast<double>(play->getGridNode()->getRedrawCount() - gridDrawsBefore) / frames
            : 0.0;
    harness.up(ends[0]);
    harness.close();
}

// Frames while missed selections are answered, one after another: each drag along the
// bottom row ("ZZZZ", no word) shakes its red mark and shrinks it away over the next
// frames, and the next miss comes as the mark goes. Against the drag frame.
void BM_MissAnsweredFrame(benchmark::State& state) {
    PlayFrameHarness harness;
    if (!openWithTables(harness, state)) return;
    const std::vector<std::string> words = twelveWords();
    std::vector<std::string> rows;
    for (const std::string& word : words) rows.push_back(word + std::string(13 - word.size(), 'Z'));
    rows.push_back(std::string(13, 'Z'));
    engine::Scene* scene = WordGameScene::sceneWithLetters(rows, words);
    if (!scene) {
        state.SkipWithError("the play scene could not be built");
        return;
    }
    auto* play = static_cast<WordGameScene*>(scene->getChildren().front());
    harness.run(scene);
    for (int i = 0; i < 120; ++i) harness.frame();
    const engine::Vec2 from = play->getPos(Grid(0, 0)), to = play->getPos(Grid(0, 3));
    // A mark's shake and shrink take 0.36 s: 22 frames.
    constexpr int kFramesPerMiss = 22;
    int64_t frames = 0;
    for (auto _ : state) {
        if (frames++ % kFramesPerMiss == 0) {
            harness.down(from);
            harness.move(to);
            harness.up(to);
        }
        harness.frame();
    }
    if (play->getFeedback().lastAnswer() != PlayFeedback::Answer::Missed) {
        state.SkipWithError("the selections were not answered as misses");
    }
    state.counters["draw_calls"] = harness.drawCalls();
    harness.close();
}

void BM_DragFrameNoneFound(benchmark::State& state) {
    dragFrameWithFoundWords(state, 0);
}
void BM_DragFrameElevenFound(benchmark::State& state) {
    dragFrameWithFoundWords(state, 11);
}
// The same frames drawn whole, as every frame was before frames painted only what
// changed: the grid from its texture.
void BM_DragFrameNoneFoundWhole(benchmark::State& state) {
    dragFrameWithFoundWords(state, 0, Drawing::Whole);
}
void BM_DragFrameElevenFoundWhole(benchmark::State& state) {
    dragFrameWithFoundWords(state, 11, Drawing::Whole);
}
// Every frame whole on buffers lost at each swap, the grid from its texture or drawn
// directly: where the texture pays.
void BM_DragFrameElevenFoundBufferLost(benchmark::State& state) {
    dragFrameWithFoundWords(state, 11, Drawing::BufferLost);
}
void BM_DragFrameElevenFoundBufferLostDirect(benchmark::State& state) {
    dragFrameWithFoundWords(state, 11, Drawing::BufferLostGridDirect);
}
void BM_DragFrameNoneFoundBufferLost(benchmark::State& state) {
    dragFrameWithFoundWords(state, 0, Drawing::BufferLost);
}
void BM_DragFrameNoneFoundBufferLostDirect(benchmark::State& state) {
    dragFrameWithFoundWords(state, 0, Drawing::BufferLostGridDirect);
}
// Drawn whole with the grid drawn directly every frame: the frame as it was before the
// grid had a texture.
void BM_DragFrameNoneFoundDirect(benchmark::State& state) {
    dragFrameWithFoundWords(state, 0, Drawing::WholeGridDirect);
}
void BM_DragFrameElevenFoundDirect(benchmark::State& state) {
    dragFrameWithFoundWords(state, 11, Drawing::WholeGridDirect);
}

// The frame in which the clock's label turns to the next second, nobody touching the
// screen; the 59 frames between two ticks run untimed (most are not drawn at all).
void clockTickFrame(benchmark::State& state, Drawing drawing) {
    PlayFrameHarness harness;
    engine::Scene* scene = openHardPlayScene(harness, state);
    if (!scene) return;
    auto* play = static_cast<WordGameScene*>(scene->getChildren().front());
    applyDrawing(drawing, play);
    harness.run(scene);
    for (int i = 0; i < 120; ++i) harness.frame();
    engine::Director* director = engine::Director::getInstance();
    int64_t ticks = 0, ticked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string before = play->getTimeLabel()->getString();
        for (int i = 0; i < 59; ++i) harness.frame();
        const unsigned drawnBefore = director->getDrawnFrames();
        state.ResumeTiming();
        harness.frame();
        state.PauseTiming();
        ++ticks;
        ticked +=
            director->getDrawnFrames() > drawnBefore && play->getTimeLabel()->getString() != before;
        state.ResumeTiming();
    }
    // 1 when every timed frame was a tick that drew.
    state.counters["ticked_share"] = ticks ? static_cast<double>(ticked) / ticks : 0.0;
}

void BM_ClockTickFrame(benchmark::State& state) {
    clockTickFrame(state, Drawing::InPart);
}
void BM_ClockTickFrameWhole(benchmark::State& state) {
    clockTickFrame(state, Drawing::Whole);
}

// The same hard puzzle with nobody touching it: the director skips the frames in which
// nothing changed, so most frames cost only the scheduler's tick; the clock still ticks
// once a second (every 60th frame), and that frame is drawn. Compare with the dragging
// frame above: an idle frame should cost a small fraction of it.
void BM_PlaySceneFrameIdle(benchmark::State& state) {
    PlayFrameHarness harness;
    engine::Scene* scene = openHardPlayScene(harness, state);
    if (!scene) return;
    harness.run(scene);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    const unsigned drawnBefore = renderer->getFrameCount();
    int64_t frames = 0;
    for (auto _ : state) {
        harness.frame();
        ++frames;
    }
    state.counters["drawn_share"] =
        frames ? static_cast<double>(renderer->getFrameCount() - drawnBefore) / frames : 0.0;
    harness.close();
}

// The category selection with its band gliding: a fling of 3000 points per second from
// near the band's start glides for 20 frames; whenever the band has come to rest it is put
// back and flung again (untimed). Compare with the dragging play frame above.
void BM_SelectSceneFrameWhileGliding(benchmark::State& state) {
    PlayFrameHarness harness;
    if (!openWithTables(harness, state)) return;
    engine::Scene* scene = WordGameSelectSubjectScene::scene();
    if (!scene) {
        state.SkipWithError("the category scene could not be built");
        return;
    }
    auto* select = static_cast<WordGameSelectSubjectScene*>(scene->getChildren().front());
    ScrollLayer* band = select->getBandScroller();
    harness.run(scene);
    const engine::Vec2 from(kWidth * 0.5f, 400);
    const engine::Vec2 to = from + engine::Vec2(0, 120);
    int64_t frames = 0, moving = 0;
    for (auto _ : state) {
        if (band->getState() == ScrollLayer::kIdle) {
            state.PauseTiming();
            band->setScrollPosition(50);  // inside the ends: a fling from an end springs back
            harness.down(from);
            harness.later(0.02);
            harness.move(to);
            harness.later(0.02);
            harness.up(to);
            state.ResumeTiming();
        }
        harness.frame();
        ++frames;
        if (band->getState() != ScrollLayer::kIdle) ++moving;
    }
    state.counters["moving_share"] = frames ? static_cast<double>(moving) / frames : 0.0;
    state.counters["draw_calls"] = harness.drawCalls();
    harness.close();
}

// From nothing to the first drawn play frame: a new context, GL programs linked again,
// no cached textures or faces, the catalogue and sound table read, the scene built, one
// frame drawn and finished. The baseline is the same with an empty scene.
void BM_FirstFrame(benchmark::State& state) {
    const bool playScene = state.range(0) != 0;
    unsigned drawCalls = 0;
    for (auto _ : state) {
        PlayFrameHarness harness;
        engine::TextRenderer::purgeCachedFaces();
        if (!openWithTables(harness, state)) return;
        harness.run(playScene ? WordGameScene::scene() : engine::Scene::create());
        glFinish();
        drawCalls = harness.drawCalls();
        state.PauseTiming();
        harness.close();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = drawCalls;
}

// The headless host built beside this program (build/bench -> build/hosts/headless).
std::string headlessHostPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    const std::filesystem::path host =
        self.parent_path().parent_path() / "hosts" / "headless" / "wordsearch-headless";
    return std::filesystem::exists(host) ? host.string() : "";
}

// Spawns the host, which boots the game and draws its first frame before it reads a
// command, sends "sounds" (answered without drawing) and "quit", and waits for the answer.
// The wall time covers exec, loading, the launch and the first frame.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    const std::string host = headlessHostPath();
    if (host.empty()) {
        state.SkipWithError("wordsearch-headless is not built");
        return;
    }
    char pattern[] = "/tmp/play_frame_bench_host_XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    for (auto _ : state) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
            state.SkipWithError("pipe failed");
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            close(toChild[1]);
            close(fromChild[0]);
            execl(host.c_str(), host.c_str(), "--stdin", "--data-dir", pattern,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        const char commands[] = "sounds\nquit\n";
        if (write(toChild[1], commands, sizeof commands - 1) < 0)
            state.SkipWithError("write failed");
        char answer[256];
        if (read(fromChild[0], answer, sizeof answer) <= 0)
            state.SkipWithError("the host did not answer");
        state.PauseTiming();
        close(toChild[1]);
        close(fromChild[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        state.ResumeTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}

}  // namespace

BENCHMARK(BM_ProcessStartToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaySceneFrameWhileDragging)
    ->ArgName("new_cell")
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameNoneFound)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MissAnsweredFrame)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameElevenFound)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameNoneFoundWhole)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameElevenFoundWhole)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameNoneFoundBufferLost)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameNoneFoundBufferLostDirect)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameElevenFoundBufferLost)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameElevenFoundBufferLostDirect)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameNoneFoundDirect)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameElevenFoundDirect)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClockTickFrame)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClockTickFrameWhole)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaySceneFrameIdle)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectSceneFrameWhileGliding)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrame)
    ->ArgName("play")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

namespace {

void printCpuRatio(const RunTimeReporter& reporter, const char* label, const char* measured,
                   const char* baseline, double target) {
    if (const double r = reporter.cpuRatio(measured, baseline)) {
        std::printf("%s: %.3f (CPU of all threads; target at most %.2f: %s)\n", label, r, target,
                    r <= target ? "met" : "not met");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The repetitions of the paired rows run interleaved unless the command line says.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RunTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printCpuRatio(reporter, "drag frame, 11 found / none found", "BM_DragFrameElevenFound",
                  "BM_DragFrameNoneFound", 1.15);
    printCpuRatio(reporter, "gliding band / drag frame", "BM_SelectSceneFrameWhileGliding",
                  "BM_DragFrameNoneFound", 1.0);
    printCpuRatio(reporter, "frames answering misses / drag frame", "BM_MissAnsweredFrame",
                  "BM_DragFrameNoneFound", 1.0);
    printCpuRatio(reporter, "drag frame painted in part / drawn whole", "BM_DragFrameNoneFound",
                  "BM_DragFrameNoneFoundWhole", 0.40);
    printCpuRatio(reporter, "drag frame, 11 found, painted in part / drawn whole",
                  "BM_DragFrameElevenFound", "BM_DragFrameElevenFoundWhole", 0.40);
    printCpuRatio(reporter, "clock tick painted in part / drawn whole", "BM_ClockTickFrame",
                  "BM_ClockTickFrameWhole", 0.30);
    printCpuRatio(reporter, "drag frame / drawn whole with the grid drawn directly",
                  "BM_DragFrameNoneFound", "BM_DragFrameNoneFoundDirect", 1.0);
    benchmark::Shutdown();
    return 0;
}
