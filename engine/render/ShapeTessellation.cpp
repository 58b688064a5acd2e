// Outlines of capsules and polygons, and their soft-edged fills and bands as triangles.
// Contours parallel to an outline are found by moving each corner along its mitre (the
// mean of its two edges' outward normals, lengthened so both edges move by the same
// distance), which keeps straight edges straight and square corners square.
#include "engine/render/ShapeTessellation.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace tessellation {

namespace {

// How far a chord of a round end may fall inside the true circle, in pixels.
constexpr float kRoundTolerancePixels = 0.1f;
constexpr int kMinHalfCircleSlices = 4;
constexpr int kMaxHalfCircleSlices = 64;
// Limits the mitre at very sharp corners (at most about three times the offset).
constexpr float kMinMitreLengthSquared = 0.1f;
constexpr float kPi = 3.14159265358979f;
const uint8_t kTransparent[4] = {0, 0, 0, 0};

int halfCircleSlices(float radiusPixels) {
    if (radiusPixels <= kRoundTolerancePixels) return kMinHalfCircleSlices;
    // A chord spanning angle a falls r (1 - cos(a / 2)) ~ r a^2 / 8 inside the circle.
    const float angle = std::sqrt(8.0f * kRoundTolerancePixels / radiusPixels);
    const int slices = static_cast<int>(std::ceil(kPi / angle));
    return std::min(kMaxHalfCircleSlices, std::max(kMinHalfCircleSlices, slices));
}

void appendHalfCircle(const Vec2& centre, float startAngle, float radius, int slices,
                      std::vector<Vec2>& out) {
    for (int i = 0; i <= slices; ++i) {
        const float angle = startAngle + kPi * static_cast<float>(i) / static_cast<float>(slices);
        out.emplace_back(centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius);
    }
}

bool samePoint(const Vec2& a, const Vec2& b) {
    return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f;
}

std::vector<Vec2> withoutRepeats(std::vector<Vec2> points) {
    std::vector<Vec2> kept;
    kept.reserve(points.size());
    for (const Vec2& p : points) {
        if (kept.empty() || !samePoint(kept.back(), p)) kept.push_back(p);
    }
    while (kept.size() > 1 && samePoint(kept.front(), kept.back())) kept.pop_back();
    return kept;
}

float signedArea(const std::vector<Vec2>& outline) {
    float twice = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        twice += outline[i].cross(outline[(i + 1) % outline.size()]);
    }
    return twice * 0.5f;
}

// Outward unit normal of the edge a -> b of a counter-clockwise outline.
Vec2 outwardNormal(const Vec2& a, const Vec2& b) {
    const Vec2 direction = (b - a).getNormalized();
    return Vec2(direction.y, -direction.x);
}

// Per corner, the vector that moves both adjacent edges outward by one unit.
std::vector<Vec2> mitres(const std::vector<Vec2>& outline) {
    const size_t n = outline.size();
    std::vector<Vec2> result(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 before = outwardNormal(outline[(i + n - 1) % n], outline[i]);
        const Vec2 after = outwardNormal(outline[i], outline[(i + 1) % n]);
        const Vec2 mean = (before + after) * 0.5f;
        result[i] = mean / std::max(mean.lengthSquared(), kMinMitreLengthSquared);
    }
    return result;
}

std::vector<Vec2> offsetContour(const std::vector<Vec2>& outline, const std::vector<Vec2>& mitre,
                                float distance) {
    std::vector<Vec2> contour(outline.size());
    for (size_t i = 0; i < outline.size(); ++i) contour[i] = outline[i] + mitre[i] * distance;
    return contour;
}

void appendVertex(const Vec2& p, const uint8_t color[4], std::vector<V2F_C4B_T2F>& out) {
    out.push_back(V2F_C4B_T2F{p.x, p.y, color[0], color[1], color[2], color[3], 0, 0});
}

void appendFan(const std::vector<Vec2>& contour, const uint8_t color[4],
               std::vector<V2F_C4B_T2F>& out) {
    for (size_t i = 1; i + 1 < contour.size(); ++i) {
        appendVertex(contour[0], color, out);
        appendVertex(contour[i], color, out);
        appendVertex(contour[i + 1], color, out);
    }
}

// The closed ring of quads between two contours of the same corners, each contour in its
// own colour.
void appendStrip(const std::vector<Vec2>& a, const uint8_t colorA[4], const std::vector<Vec2>& b,
                 const uint8_t colorB[4], std::vector<V2F_C4B_T2F>& out) {
    const size_t n = a.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        appendVertex(a[i], colorA, out);
        appendVertex(a[j], colorA, out);
        appendVertex(b[j], colorB, out);
        appendVertex(a[i], colorA, out);
        appendVertex(b[j], colorB, out);
        appendVertex(b[i], colorB, out);
    }
}

}  // namespace

std::vector<Vec2> capsuleOutline(const Vec2& from, const Vec2& to, float radius,
                                 float pixelsPerUnit) {
    if (!(radius > 0.0f)) return {};
    Vec2 direction = (to - from).getNormalized();
    if (direction == Vec2()) direction = Vec2(1, 0);
    const float along = std::atan2(direction.y, direction.x);
    const int slices = halfCircleSlices(radius * pixelsPerUnit);
    std::vector<Vec2> outline;
    outline.reserve(2 * (slices + 1));
    // Around the far end from its right side to its left, then around the near end back.
    appendHalfCircle(to, along - kPi * 0.5f, radius, slices, outline);
    appendHalfCircle(from, along + kPi * 0.5f, radius, slices, outline);
    return withoutRepeats(std::move(outline));
}

std::vector<Vec2> normalizedOutline(const Vec2* points, int count) {
    if (!points || count < 3) return {};
    std::vector<Vec2> outline = withoutRepeats(std::vector<Vec2>(points, points + count));
    if (outline.size() < 3) return {};
    if (signedArea(outline) < 0.0f) std::reverse(outline.begin(), outline.end());
    return outline;
}

void appendConvexFill(const std::vector<Vec2>& outline, const uint8_t color[4], float feather,
                      std::vector<V2F_C4B_T2F>& out) {
    if (outline.size() < 3) return;
    if (!(feather > 0.0f)) {
        appendFan(outline, color, out);
        return;
    }
    const std::vector<Vec2> mitre = mitres(outline);
    const std::vector<Vec2> inner = offsetContour(outline, mitre, -feather * 0.5f);
    appendFan(inner, color, out);
    appendStrip(inner, color, offsetContour(outline, mitre, feather * 0.5f), kTransparent, out);
}

void appendOutlineBand(const std::vector<Vec2>& outline, float halfWidth, const uint8_t color[4],
                       float feather, std::vector<V2F_C4B_T2F>& out) {
    if (outline.size() < 3 || !(halfWidth > 0.0f)) return;
    const float soft = std::max(feather, 0.0f) * 0.5f;
    uint8_t shown[4] = {color[0], color[1], color[2], color[3]};
    float core = halfWidth - soft;  // the band's fully covered half-width
    if (soft > 0.0f && core < 0.0f) {
        // Thinner than a pixel: one pixel wide and as faint as the part of it covered.
        const float coverage = halfWidth / soft;
        for (uint8_t& channel : shown) {
            channel = static_cast<uint8_t>(std::lround(channel * coverage));
        }
        core = 0.0f;
    }
    const std::vector<Vec2> mitre = mitres(outline);
    const std::vector<Vec2> innerFull = offsetContour(outline, mitre, -core);
    const std::vector<Vec2> outerFull = offsetContour(outline, mitre, core);
    if (core > 0.0f) appendStrip(innerFull, shown, outerFull, shown, out);
    if (soft <= 0.0f) return;
    appendStrip(offsetContour(outline, mitre, -core - 2.0f * soft), kTransparent, innerFull, shown,
                out);
    appendStrip(outerFull, shown, offsetContour(outline, mitre, core + 2.0f * soft), kTransparent,
                out);
}

}  // namespace tessellation
}  // namespace engine
