// The placement rules of ScreenFrame.h: a block's downward shift in a tall world and a
// column's left edge in a wide one.
#include "widgets/ScreenFrame.h"

#include <algorithm>

namespace screenframe {

float blockShift(float worldHeight, float spaceTop, float spaceBottom, float blockTop,
                 float blockBottom) {
    if (worldHeight <= kReferenceHeight) return 0;
    const float centredGap = ((spaceTop - spaceBottom) - (blockTop - blockBottom)) * 0.5f;
    const float gap = spaceTop - blockTop;
    return std::max(0.0f, centredGap - gap);
}

float centredLeft(float worldWidth, float columnWidth) {
    return std::max(0.0f, (worldWidth - columnWidth) * 0.5f);
}

}  // namespace screenframe
