// Frame drawing cost of a play-screen-sized scene (a 13 x 13 letter grid, a word list,
// colour bands and rows of star sprites) with the renderer's batching against the
// baseline of one draw call per node, in a real off-screen GLES2 context. Reports the
// draw calls per frame beside the time; the ratio printed after the table comes from a
// paired row that draws the frame both ways in every iteration, taking turns first, on
// the process's CPU time.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include "PairedRun.h"
#include "RunTimeReporter.h"

namespace {

// Runs the same fixed scene once per benchmark argument, each run with its own context, scene and
// renderer. The GL state cache and defaults are set before the scene is built, and the timed loop
// then only visits the finished tree between beginFrame() and endFrame(). Cleanup follows while
// the context still exists.
constexpr int kWidth = 320;
constexpr int kHeight = 480;

std::string writeStarPicture() {
    engine::Image star(16, 16);
    for (size_t i = 0; i < star.rgba.size(); i += 4) {
        star.rgba[i] = 255;
        star.rgba[i + 1] = 200;
        star.rgba[i + 3] = 255;
    }
    // The process id keeps two benchmark programs running at once from overwriting each other's
    // picture.
    const std::string path = "/tmp/render_batch_bench_star_" + std::to_string(getpid()) + ".png";
    star.savePngFile(path);
    return path;
}

engine::Node* buildPlayLikeScene(const std::string& starPath) {
    engine::Node* root = engine::Node::create();
    // This reference passes to the caller, who must release it; it keeps the tree alive
    // independently of the autorelease pool.
    root->retain();
    root->addChild(engine::LayerColor::create(engine::Color4B(39, 173, 96, 255), kWidth, 60));
    root->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), kWidth, kWidth));
    for (int x = 0; x < 13; ++x) {
        for (int y = 0; y < 13; ++y) {
            // Two columns use up the alphabet: x = 0 gives A to M, x = 1 gives N to Z, and x = 2
            // starts at A again.
            const char letter[2] = {static_cast<char>('A' + (x * 13 + y) % 26), 0};
            engine::LabelTTF* label = engine::LabelTTF::create(letter, "Helvetica-Bold", 18);
            label->setColor(engine::Color3B(0, 0, 0));
            // Thirteen cells of 24.6 span 319.8 of the 320 width, with centres from 12.3 to 307.5.
            label->setPosition(engine::Vec2((x + 0.5f) * 24.6f, 100 + (y + 0.5f) * 24.6f));
            root->addChild(label);
        }
    }
    for (int i = 0; i < 12; ++i) {
        engine::LabelTTF* word = engine::LabelTTF::create("CATEGORY", "Helvetica-Bold", 14);
        word->setPosition(engine::Vec2(55.0f + (i % 3) * 105, 80.0f - (i / 3) * 18));
        root->addChild(word);
    }
    for (int i = 0; i < 40; ++i) {
        engine::Sprite* star = engine::Sprite::create(starPath);
        star->setPosition(engine::Vec2(10.0f + (i % 20) * 16, 440.0f + (i / 20) * 18));
        root->addChild(star);
    }
    return root;
}

// One frame of `root` drawn by `renderer`, finished.
void drawFrame(engine::Renderer& renderer, engine::Node* root) {
    renderer.beginFrame(engine::Rect(0, 0, kWidth, kHeight), engine::Size(kWidth, kHeight));
    root->visit(renderer, engine::AffineTransform::identity());
    renderer.endFrame();
    glFinish();
}

// The play-like scene on an off-screen context of its own, made for one benchmark and
// taken down after it; no root when the context could not be made (the row is skipped).
struct PlayLikeFrame {
    explicit PlayLikeFrame(benchmark::State& state) {
        std::string error;
        context = engine::EglOffscreenContext::create(kWidth, kHeight, &error);
        if (!context) {
            state.SkipWithError(("no GLES2 context: " + error).c_str());
            return;
        }
        engine::GLStateCache::invalidate();
        engine::FontconfigFontLookup::install();
        engine::Renderer::setGLDefaultValues();
        starPath = writeStarPicture();
        root = buildPlayLikeScene(starPath);
    }
    ~PlayLikeFrame() {
        if (!root) return;
        root->release();
        engine::AutoreleasePool::getInstance()->clear();
        std::remove(starPath.c_str());
    }
    PlayLikeFrame(const PlayLikeFrame&) = delete;
    PlayLikeFrame& operator=(const PlayLikeFrame&) = delete;

    std::unique_ptr<engine::EglOffscreenContext> context;
    std::string starPath;
    engine::Node* root = nullptr;
};

void BM_DrawFrame(benchmark::State& state) {
    PlayLikeFrame frame(state);
    if (!frame.root) return;
    engine::Node* root = frame.root;
    engine::Renderer renderer;
    renderer.setBatchingEnabled(state.range(0) != 0);
    for (auto _ : state) drawFrame(renderer, root);
    state.counters["draw_calls"] = renderer.getDrawCallsLastFrame();
}

// The same frame drawn with and without batching in every iteration, in turn first, on
// the process's CPU clock (the software rasteriser's threads included).
void BM_BatchingAgainstOneCallPerNode_Paired(benchmark::State& state) {
    PlayLikeFrame frame(state);
    if (!frame.root) return;
    engine::Node* root = frame.root;
    engine::Renderer batched, unbatched;
    batched.setBatchingEnabled(true);
    unbatched.setBatchingEnabled(false);
    paired_run::run(
        state, paired_run::Clock::ProcessCpu, "one_call_per_node",
        [&] {
            drawFrame(unbatched, root);
            return true;
        },
        "batched",
        [&] {
            drawFrame(batched, root);
            return true;
        });
}

}  // namespace

// Argument 0 is the baseline (no batching), 1 the renderer as the game uses it.
BENCHMARK(BM_DrawFrame)->ArgName("batching")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// The rows above show each one's time; the paired row gives the ratio printed at the end.
BENCHMARK(BM_BatchingAgainstOneCallPerNode_Paired)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RunTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double r = reporter.counterOf("BM_BatchingAgainstOneCallPerNode_Paired", "ratio")) {
        std::printf("batched / one draw call per node, paired = %.3f\n", r);
    }
    benchmark::Shutdown();
    return 0;
}
