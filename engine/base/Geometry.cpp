// The non-inline parts of the plane geometry.
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

// Implements rectangle growth and union and the longer affine operations. The transform code
// relies on one layout: (a, b) and (c, d) are where the unit x and y vectors go, and (tx, ty) is
// where the origin goes.
Rect Rect::grownToAtLeast(const Size& minimum) const {
    const float width = std::max(size.width, minimum.width);
    const float height = std::max(size.height, minimum.height);
    // A 20 x 60 rectangle at (10, 10) with a 40 x 40 minimum has its middle at x 20, so it becomes
    // 40 x 60 at (0, 10).
    return Rect(getMidX() - width / 2.0f, getMidY() - height / 2.0f, width, height);
}

Rect Rect::unionWithRect(const Rect& o) const {
    // An empty rectangle still counts as a point, so a union with Rect() stretches to (0, 0).
    const float minX = std::min(getMinX(), o.getMinX());
    const float minY = std::min(getMinY(), o.getMinY());
    const float maxX = std::max(getMaxX(), o.getMaxX());
    const float maxY = std::max(getMaxY(), o.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::rotation(float radians) {
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return AffineTransform(cosine, sine, -sine, cosine, 0, 0);
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // This translation passes through o before o's own is added: moving by 5, then scaling by 2,
    // gives tx 10.
    return AffineTransform(a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c,
                           c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx,
                           tx * o.b + ty * o.d + o.ty);
}

AffineTransform AffineTransform::invert() const {
    const float determinant = a * d - b * c;
    if (determinant == 0.0f) return identity();
    const float inv = 1.0f / determinant;
    return AffineTransform(inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx),
                           inv * (b * tx - a * ty));
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // Under rotation any corner can be the extreme one: a unit square turned 45 degrees spans x
    // from about -0.71 to 0.71.
    const Vec2 corners[4] = {
        apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
        apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
