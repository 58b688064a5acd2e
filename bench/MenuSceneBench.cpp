// The cost of a scene change to each menu scene (the lobby, the pause, result and
// settings scenes): from the scene's factory to its first frame drawn and swapped in a
// real off-screen GLES2 context. Warm: with the pictures and glyphs a running game has
// already cached; cold: with the texture cache emptied before every change, so each
// scene loads and uploads its pictures again (the first visit of a screen). Each is
// measured beside the same change to a hard play scene, alternating in the same loop,
// and reported as "vs_play" (menu scene time / play scene time) next to the
// milliseconds of each.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameScenes.h"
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
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "puzzle/GameConfigs.h"
#include "runtime/SceneFlow.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

class MenuSceneHarness {
public:
    bool open(std::string* error) {
        context_ = engine::EglOffscreenContext::create(kWidth, kHeight, error);
        if (!context_) return false;
        engine::GLStateCache::invalidate();
        engine::Renderer::setGLDefaultValues();
        engine::ShaderCache::getInstance()->reloadDefaultShaders();
        char pattern[] = "/tmp/menu_scene_bench_XXXXXX";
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
        view_.setContextReady(true);
        view_.setSwapBuffersHook([this] { context_->swapBuffers(); });
        director->setOpenGLView(&view_);
        director->setFrameClock([this] { return clock_; });

        GameConfigs* configs = GameConfigs::getInstance();
        configs->reset();
        configs->loadSubjectsConfig();
        if (!configs->getSubjects().empty()) {
            configs->setCurrentSubjectId(configs->getSubjects().begin()->first);
        }
        configs->addGameMode();
        configs->addGameMode();  // hard
        AudioPlayer::getInstance()->loadConfig();
        installGameScenes();
        director->runWithScene(engine::Scene::create());
        frame();
        return true;
    }

    void close() {
        SceneFlow::table() = SceneFlow::Table{};
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setOpenGLView(nullptr);
        engine::AutoreleasePool::getInstance()->clear();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        context_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(writable_, ignored);
    }

    // The change to a new scene from the factory, up to its first frame on screen; false
    // when the frame was not drawn.
    bool changeTo(const SceneFlow::Factory& factory) {
        engine::Director::getInstance()->replaceScene(factory());
        return frame();
    }

private:
    bool frame() {
        clock_ += 1.0 / 60.0;
        return engine::Director::getInstance()->mainLoop();
    }

    std::unique_ptr<engine::EglOffscreenContext> context_;
    engine::GLView view_;
    std::string writable_;
    double clock_ = 0;
};

double secondsOf(MenuSceneHarness& harness, const SceneFlow::Factory& factory, bool& drawn,
                 bool cold = false) {
    if (cold) {
        // The scene on screen keeps its textures alive; the cache forgets them all.
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    const auto start = std::chrono::steady_clock::now();
    drawn = harness.changeTo(factory) && drawn;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Arguments: which menu scene (0 lobby, 1 pause, 2 result, 3 settings); 0 warm, 1 cold.
void BM_SceneChangeToFirstFrame(benchmark::State& state) {
    MenuSceneHarness harness;
    std::string error;
    if (!harness.open(&error)) {
        state.SkipWithError(("no GLES2 context: " + error).c_str());
        return;
    }
    const SceneFlow::Table& table = SceneFlow::table();
    const SceneFlow::Factory* menus[] = {&table.lobby, &table.pause, &table.result,
                                         &table.settings};
    const SceneFlow::Factory& menu = *menus[state.range(0)];
    const bool cold = state.range(1) != 0;
    bool drawn = true;
    // Warm: the pictures and glyphs are cached, as in a running game.
    secondsOf(harness, menu, drawn);
    secondsOf(harness, table.play, drawn);
    double menuSeconds = 0;
    double playSeconds = 0;
    for (auto _ : state) {
        const double menuTime = secondsOf(harness, menu, drawn, cold);
        state.SetIterationTime(menuTime);
        menuSeconds += menuTime;
        playSeconds += secondsOf(harness, table.play, drawn, cold);
    }
    if (!drawn) state.SkipWithError("a scene change drew no frame");
    const double n = static_cast<double>(state.iterations());
    state.counters["menu_ms"] = menuSeconds / n * 1e3;
    state.counters["play_ms"] = playSeconds / n * 1e3;
    state.counters["vs_play"] = playSeconds > 0 ? menuSeconds / playSeconds : 0;
    harness.close();
}
BENCHMARK(BM_SceneChangeToFirstFrame)
    ->ArgNames({"lobby_pause_result_settings", "cold"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
