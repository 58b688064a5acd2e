// Quads for rectangles and lines, submitted to the renderer's batch.
#include "engine/render/DrawPrimitives.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GLProgram.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"

namespace engine {
namespace DrawPrimitives {

namespace {

// Turns rectangles and lines into untextured quads with premultiplied colour and queues them on
// the renderer. Each solid shape works out four corners and passes them to submitQuad(), while an
// outline is built from four solid rectangles. They all share one cached program pointer, filled
// by init() or by the first draw.
GLProgram* gProgram = nullptr;

GLProgram* program() {
    if (!gProgram) gProgram = ShaderCache::getInstance()->getProgram(kShaderPositionColor);
    return gProgram;
}

// Callers list the corners in a zigzag, (x0, y0), (x1, y0), (x0, y1), (x1, y1), not around the
// perimeter; a new shape must keep that order.
void submitQuad(Renderer& renderer, const Vec2 corners[4], const Color4F& color) {
    uint8_t bytes[4];
    premultipliedColor(color, bytes);
    V2F_C4B_T2F quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] =
            V2F_C4B_T2F{corners[i].x, corners[i].y, bytes[0], bytes[1], bytes[2], bytes[3], 0, 0};
    }
    renderer.drawQuads(nullptr, program(), quad, 1);
}

}  // namespace

void init() {
    // The program itself relinks after a lost context; what this module caches is the
    // pointer, fetched again here, and the link is made now rather than mid-frame.
    gProgram = ShaderCache::getInstance()->getProgram(kShaderPositionColor);
    if (gProgram) gProgram->getProgram();
}

void drawSolidRect(Renderer& renderer, const Vec2& origin, const Vec2& destination,
                   const Color4F& color) {
    const float x0 = std::min(origin.x, destination.x), x1 = std::max(origin.x, destination.x);
    const float y0 = std::min(origin.y, destination.y), y1 = std::max(origin.y, destination.y);
    const Vec2 corners[4] = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x0, y1), Vec2(x1, y1)};
    submitQuad(renderer, corners, color);
}

void drawLine(Renderer& renderer, const Vec2& from, const Vec2& to, float width,
              const Color4F& color) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A zero-length segment has no direction, and dividing by its length below would give NaN
    // corners.
    if (length <= 0 || width <= 0) return;
    // The segment's perpendicular, scaled to half the width: (0, 0) to (10, 0) with width 4 gives
    // (0, 2), so the band covers y from -2 to 2.
    const float nx = -dy / length * width * 0.5f, ny = dx / length * width * 0.5f;
    const Vec2 corners[4] = {Vec2(from.x - nx, from.y - ny), Vec2(to.x - nx, to.y - ny),
                             Vec2(from.x + nx, from.y + ny), Vec2(to.x + nx, to.y + ny)};
    submitQuad(renderer, corners, color);
}

void drawRect(Renderer& renderer, const Vec2& origin, const Vec2& destination, float width,
              const Color4F& color) {
    const float x0 = std::min(origin.x, destination.x), x1 = std::max(origin.x, destination.x);
    const float y0 = std::min(origin.y, destination.y), y1 = std::max(origin.y, destination.y);
    drawSolidRect(renderer, Vec2(x0, y0), Vec2(x1, y0 + width), color);
    drawSolidRect(renderer, Vec2(x0, y1 - width), Vec2(x1, y1), color);
    // The sides stop short of the bottom and top bands so that no corner is blended twice with a
    // translucent colour. For (0, 0) to (10, 8) and width 1, the left side runs from (0, 1) to (1,
    // 7).
    drawSolidRect(renderer, Vec2(x0, y0 + width), Vec2(x0 + width, y1 - width), color);
    drawSolidRect(renderer, Vec2(x1 - width, y0 + width), Vec2(x1, y1 - width), color);
}

}  // namespace DrawPrimitives
}  // namespace engine
