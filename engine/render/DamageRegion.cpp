// Rounding, clipping and joining of the rectangles to paint again.
#include "engine/render/DamageRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Renderer.h"

namespace engine {

namespace {

double area(const Rect& r) {
    return static_cast<double>(r.size.width) * r.size.height;
}

Rect bounding(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX());
    const float y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX());
    const float y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Shared edges count as inside, so a rectangle contains its own duplicate and insert() drops the
// second copy.
bool contains(const Rect& outer, const Rect& inner) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

// Both extents must be positive before they are multiplied: for rectangles apart on both axes they
// are both negative, and their product would look like a real overlap.
double overlap(const Rect& a, const Rect& b) {
    const double w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const double h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0.0;
}

// The pixels that joining the two would paint that neither holds.
double joiningWaste(const Rect& a, const Rect& b) {
    // The two areas subtract the shared pixels twice, so the overlap is added back once.
    return area(bounding(a, b)) - area(a) - area(b) + overlap(a, b);
}

}  // namespace

// Negative sides become 0, and addPixels() then clips every finite rectangle away. Rectangles
// already held are not clipped again.
void DamageRegion::setBounds(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

void DamageRegion::clear() {
    rects_.clear();
}

void DamageRegion::addEverything() {
    rects_.assign(1, Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_)));
}

// Each rectangle is tested alone: several that cover the frame only between them give false.
bool DamageRegion::coversEverything() const {
    return width_ > 0 && height_ > 0 &&
           std::any_of(rects_.begin(), rects_.end(), [this](const Rect& r) {
               return contains(r,
                               Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_)));
           });
}

double DamageRegion::getArea() const {
    double sum = 0;
    for (const Rect& r : rects_) sum += area(r);
    return sum;
}

bool DamageRegion::containsPixel(int x, int y) const {
    return std::any_of(rects_.begin(), rects_.end(), [x, y](const Rect& r) {
        // The upper edges are excluded: a rectangle from 0 to 4 holds pixels 0 to 3, and its
        // neighbour starts at 4.
        return x >= r.getMinX() && x < r.getMaxX() && y >= r.getMinY() && y < r.getMaxY();
    });
}

void DamageRegion::addWorld(const Rect& world) {
    // Written as negated comparisons so that a NaN size is turned away along with a negative one.
    if (!mapping_ || !(world.size.width >= 0) || !(world.size.height >= 0)) return;
    const Vec2 low = mapping_->worldToPixels(Vec2(world.getMinX(), world.getMinY()));
    const Vec2 high = mapping_->worldToPixels(Vec2(world.getMaxX(), world.getMaxY()));
    // The minimum and fabs keep the origin low and the size non-negative even if the mapping flips
    // an axis.
    addPixels(Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                   std::fabs(high.y - low.y)));
}

void DamageRegion::addPixels(const Rect& pixels) {
    // NaN or infinity cannot be rounded or clipped to a meaningful rectangle, so the whole frame
    // is painted rather than damage being lost.
    if (!std::isfinite(pixels.origin.x) || !std::isfinite(pixels.origin.y) ||
        !std::isfinite(pixels.size.width) || !std::isfinite(pixels.size.height)) {
        addEverything();
        return;
    }
    // In a frame 100 wide, x from 10.3 to 20.6 rounds out to 10 and 21, and the margin makes it 8
    // to 23. A zero-size rectangle at pixel (10, 10) still marks 8 to 12 on both axes.
    const float x0 = std::max(0.0f, std::floor(pixels.getMinX()) - kMarginPixels);
    const float y0 = std::max(0.0f, std::floor(pixels.getMinY()) - kMarginPixels);
    const float x1 =
        std::min(static_cast<float>(width_), std::ceil(pixels.getMaxX()) + kMarginPixels);
    const float y1 =
        std::min(static_cast<float>(height_), std::ceil(pixels.getMaxY()) + kMarginPixels);
    // Nothing is left once clipped: the rectangle lies outside the frame, margin included.
    if (x1 <= x0 || y1 <= y0) return;
    insert(Rect(x0, y0, x1 - x0, y1 - y0));
    while (rects_.size() > kMaxRects) joinCheapestPair();
}

void DamageRegion::add(const DamageRegion& other) {
    for (const Rect& r : other.rects_) {
        insert(r);
        while (rects_.size() > kMaxRects) joinCheapestPair();
    }
}

// Joins the box with every rectangle it holds, or that is cheap to paint together with
// it (joining adds at most a quarter of the smaller one), until none is left to join.
// Rectangles that only overlap stay apart: the pixels they share are painted twice, the
// same way, which costs less than the corners a join would add to a diagonal band.
void DamageRegion::insert(Rect box) {
    bool joined = true;
    // A grown box may now hold, or cheaply join, rectangles already passed over, so the scan
    // starts again after each join. Every join removes one rectangle, so this ends.
    while (joined) {
        joined = false;
        for (size_t i = 0; i < rects_.size(); ++i) {
            const Rect& other = rects_[i];
            if (contains(other, box)) return;
            const double waste = joiningWaste(other, box);
            // Two 10 x 10 boxes side by side with a gap of 2 waste 20 pixels, within the limit of
            // 25, and are joined; with a gap of 3 they waste 30 and stay apart.
            if (contains(box, other) || waste <= 0.25 * std::min(area(other), area(box))) {
                box = bounding(other, box);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
        }
    }
    rects_.push_back(box);
}

// Needs at least two rectangles, which its callers ensure by calling it only above kMaxRects.
void DamageRegion::joinCheapestPair() {
    size_t bestA = 0, bestB = 1;
    double best = std::numeric_limits<double>::infinity();
    for (size_t a = 0; a < rects_.size(); ++a) {
        for (size_t b = a + 1; b < rects_.size(); ++b) {
            const double waste = joiningWaste(rects_[a], rects_[b]);
            if (waste < best) {
                best = waste;
                bestA = a;
                bestB = b;
            }
        }
    }
    const Rect joined = bounding(rects_[bestA], rects_[bestB]);
    // bestB is always the higher index, so erasing it first leaves bestA pointing at the right
    // element.
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestA));
    // Goes through insert() because the larger box may now absorb others. Two rectangles leave and
    // at most one comes back, so the callers' loops end.
    insert(joined);
}

}  // namespace engine
