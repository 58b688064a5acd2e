// The placement rules of ScreenFrame.h: blocks sharing out a height, the choice of two
// columns and a column's left edge in a wide world.
#include "widgets/ScreenFrame.h"

#include <algorithm>
#include <numeric>

namespace screenframe {

std::vector<float> shareHeight(float spaceTop, float spaceBottom,
                               const std::vector<float>& heights) {
    std::vector<float> tops;
    if (heights.empty()) return tops;
    const float taken = std::accumulate(heights.begin(), heights.end(), 0.0f);
    const float gap = std::max(
        kLeastGap, (spaceTop - spaceBottom - taken) / static_cast<float>(heights.size() + 1));
    float top = spaceTop - gap;
    for (const float height : heights) {
        tops.push_back(top);
        top -= height + gap;
    }
    return tops;
}

bool hasTwoColumns(const engine::Size& world) {
    return world.width >= world.height * 1.25f;
}

float centredLeft(float worldWidth, float columnWidth) {
    return std::max(0.0f, (worldWidth - columnWidth) * 0.5f);
}

}  // namespace screenframe
