// Plane geometry in points: vectors, sizes, rectangles (origin = bottom-left corner) and
// affine transforms. x' = a x + c y + tx, y' = b x + d y + ty.
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }

    bool equals(const Vec2& o) const { return *this == o; }
    bool fuzzyEquals(const Vec2& o, float tolerance) const {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }
    float length() const { return std::sqrt(x * x + y * y); }
    float getLength() const { return length(); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float getDistance(const Vec2& o) const { return distance(o); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // The unit vector in this direction; (0, 0) stays (0, 0).
    Vec2 getNormalized() const {
        const float len = length();
        return len > 0.0f ? Vec2(x / len, y / len) : Vec2();
    }
    void setPoint(float xValue, float yValue) {
        x = xValue;
        y = yValue;
    }
};

inline Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

using Point = Vec2;

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    bool equals(const Size& o) const { return *this == o; }
    Size operator*(float s) const { return Size(width * s, height * s); }
    Size operator/(float s) const { return Size(width / s, height / s); }
    void setSize(float w, float h) {
        width = w;
        height = h;
    }
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside: a point on the border of a button presses it.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True when the rectangles overlap or touch.
    bool intersectsRect(const Rect& o) const {
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& o) const;
    // This rectangle grown about its centre to at least the given size on each axis (a
    // side already as long stays as it is).
    Rect grownToAtLeast(const Size& minimum) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    bool equals(const Rect& o) const { return *this == o; }
    void setRect(float x, float y, float w, float h) {
        origin = Vec2(x, y);
        size = Size(w, h);
    }
};

struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float aValue, float bValue, float cValue, float dValue, float txValue,
                              float tyValue)
        : a(aValue), b(bValue), c(cValue), d(dValue), tx(txValue), ty(tyValue) {}

    static AffineTransform identity() { return AffineTransform(); }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by the angle in radians (the mathematical sense).
    static AffineTransform rotation(float radians);

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    // First this, then other: concat(other).apply(p) == other.apply(apply(p)).
    AffineTransform concat(const AffineTransform& other) const;
    // The inverse; a singular transform (zero scale) inverts to identity.
    AffineTransform invert() const;
    Vec2 apply(const Vec2& p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
    Vec2 applyToPoint(const Vec2& p) const { return apply(p); }
    Size applyToSize(const Size& s) const {
        return Size(a * s.width + c * s.height, b * s.width + d * s.height);
    }
    // The axis-aligned box around the transformed rectangle.
    Rect applyToRect(const Rect& r) const;

    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
    bool operator!=(const AffineTransform& o) const { return !(*this == o); }
};

}  // namespace engine
