// The part of a frame that must be painted again: a few rectangles of framebuffer pixels
// (whole pixels, origin bottom-left). Rectangles given in world points are mapped as the
// renderer maps the world, rounded outwards and grown by a margin that holds a soft edge
// or a filtered texel spilling past a shape's geometry. A rectangle inside another, or so
// close to it that painting the two as one costs little more, is joined to it; past a
// handful the two whose joining wastes least are joined, so a frame is painted in a few
// passes.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Renderer;

// A rectangle (world points) a node paints opaque, every pixel of it, and its place in
// the painting order: what is painted before it there is hidden.
struct OpaqueCover {
    Rect world;
    int order;
};

class DamageRegion {
public:
    // Pixels added round every rectangle (a soft edge, a filtered texel).
    static constexpr int kMarginPixels = 2;
    // More rectangles than this are joined.
    static constexpr size_t kMaxRects = 8;

    // The framebuffer the rectangles are kept inside, in pixels.
    void setBounds(int width, int height);
    // World points map as this renderer's frame maps them (setFrameMapping).
    void setMapping(const Renderer& renderer) { mapping_ = &renderer; }

    void addPixels(const Rect& pixels);
    void addWorld(const Rect& world);
    void add(const DamageRegion& other);
    // Every pixel of the framebuffer.
    void addEverything();
    void clear();

    bool isEmpty() const { return rects_.empty(); }
    bool coversEverything() const;
    const std::vector<Rect>& getRects() const { return rects_; }
    // Pixels the rectangles cover (overlaps counted once per rectangle).
    double getArea() const;
    // Whether the pixel (x, y) (its lower-left corner) lies in one of the rectangles.
    bool containsPixel(int x, int y) const;

private:
    void insert(Rect box);
    void joinCheapestPair();

    std::vector<Rect> rects_;
    const Renderer* mapping_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
