// Cost of the anti-aliased line node against the baseline of the engine's draw node, in a
// real off-screen GLES2 context: a selection-like polyline of thick segments built and
// drawn in one frame (what a drag costs each time it moves), and the same polyline drawn
// again unchanged (an idle frame). Argument 0 is the engine's DrawNode, 1 the line node.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/DrawNode.h"
#include "puzzle/AntiAliasingDrawNode.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;
constexpr int kSegments = 12;
const engine::Color4F kLineColor(0.2f, 0.6f, 1.0f, 0.6f);

std::unique_ptr<engine::EglOffscreenContext> makeContext(benchmark::State& state) {
    std::string error;
    auto context = engine::EglOffscreenContext::create(kWidth, kHeight, &error);
    if (!context) {
        state.SkipWithError(("no GLES2 context: " + error).c_str());
        return nullptr;
    }
    engine::GLStateCache::invalidate();
    engine::Renderer::setGLDefaultValues();
    engine::FileUtils::getInstance()->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
    return context;
}

// A zig-zag over the surface, one segment after another, as a selection is drawn.
template <class LineNode>
LineNode* buildPolyline() {
    LineNode* node = LineNode::create();
    engine::Vec2 from(20, 20);
    for (int i = 0; i < kSegments; ++i) {
        const engine::Vec2 to(20.0f + (i + 1) * 26.0f, i % 2 ? 20.0f : 600.0f);
        node->drawSegment(from, to, 22.0f, kLineColor);
        from = to;
    }
    return node;
}

void drawFrame(engine::Renderer& renderer, engine::Node* node) {
    renderer.beginFrame(engine::Rect(0, 0, kWidth, kHeight), engine::Size(kWidth, kHeight));
    node->visit(renderer, engine::AffineTransform::identity());
    renderer.endFrame();
    glFinish();
}

template <class LineNode>
void buildAndDraw(benchmark::State& state) {
    auto context = makeContext(state);
    if (!context) return;
    engine::Renderer renderer;
    for (auto _ : state) {
        drawFrame(renderer, buildPolyline<LineNode>());
        engine::AutoreleasePool::getInstance()->clear();
    }
    state.counters["draw_calls"] = renderer.getDrawCallsLastFrame();
}

template <class LineNode>
void drawUnchanged(benchmark::State& state) {
    auto context = makeContext(state);
    if (!context) return;
    engine::Renderer renderer;
    LineNode* node = buildPolyline<LineNode>();
    node->retain();
    drawFrame(renderer, node);
    for (auto _ : state) drawFrame(renderer, node);
    state.counters["draw_calls"] = renderer.getDrawCallsLastFrame();
    node->release();
    engine::AutoreleasePool::getInstance()->clear();
}

void BM_BuildAndDrawPolyline(benchmark::State& state) {
    if (state.range(0) == 0) {
        buildAndDraw<engine::DrawNode>(state);
    } else {
        buildAndDraw<AntiAliasingDrawNode>(state);
    }
}

void BM_DrawUnchangedPolyline(benchmark::State& state) {
    if (state.range(0) == 0) {
        drawUnchanged<engine::DrawNode>(state);
    } else {
        drawUnchanged<AntiAliasingDrawNode>(state);
    }
}

}  // namespace

BENCHMARK(BM_BuildAndDrawPolyline)
    ->ArgName("line_node")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawUnchangedPolyline)
    ->ArgName("line_node")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
