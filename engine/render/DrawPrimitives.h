// Immediate drawing of plain shapes in world points (outlines for debugging, simple
// fills), through the renderer's batch. init() is the context-loss hook: it fetches the
// program again and links it in the current context.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Renderer;

namespace DrawPrimitives {

void init();
void drawSolidRect(Renderer& renderer, const Vec2& origin, const Vec2& destination,
                   const Color4F& color);
// A band of the given width in points centred on the segment.
void drawLine(Renderer& renderer, const Vec2& from, const Vec2& to, float width,
              const Color4F& color);
// The outline of a rectangle, lines of the given width inside its edges.
void drawRect(Renderer& renderer, const Vec2& origin, const Vec2& destination, float width,
              const Color4F& color);

}  // namespace DrawPrimitives

}  // namespace engine
