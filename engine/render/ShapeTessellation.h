// Turns filled convex shapes into triangle lists with soft edges. A soft edge is a fringe
// of `feather` units (one screen pixel, expressed in the caller's units) centred on the
// shape's outline, whose colour falls from the shape's colour on its inner side to
// transparent on its outer side, so the rasteriser's linear interpolation gives each
// pixel along the edge roughly its covered fraction. This needs nothing beyond vertex
// colours, so it draws with the plain colour shader of OpenGL ES 2.0.
//
// Colours are premultiplied bytes; texture coordinates of the vertices are zero.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace tessellation {

// The outline of a capsule (a segment of half-width radius with semicircular ends),
// counter-clockwise. A zero-length segment gives a circle. pixelsPerUnit sets how finely
// the round ends are divided: their chords stay within a tenth of a pixel of the circle.
std::vector<Vec2> capsuleOutline(const Vec2& from, const Vec2& to, float radius,
                                 float pixelsPerUnit);

// The corners of a polygon, counter-clockwise and without repeated points; empty when
// fewer than three distinct corners remain.
std::vector<Vec2> normalizedOutline(const Vec2* points, int count);

// Appends the triangles filling a convex counter-clockwise outline. feather 0 gives a
// hard edge exactly on the outline.
void appendConvexFill(const std::vector<Vec2>& outline, const uint8_t color[4], float feather,
                      std::vector<V2F_C4B_T2F>& out);

// Appends the triangles of a band halfWidth to each side of a convex counter-clockwise
// outline, with soft edges on both sides. A band narrower than the feather is drawn one
// feather wide at a proportionally lower alpha.
void appendOutlineBand(const std::vector<Vec2>& outline, float halfWidth, const uint8_t color[4],
                       float feather, std::vector<V2F_C4B_T2F>& out);

}  // namespace tessellation
}  // namespace engine
