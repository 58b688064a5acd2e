// Frame animations straight from a sprite sheet: every frame the sheet lists, played over
// two seconds whatever their number. animationByName builds the name-ordered animation
// once and keeps it in the engine's animation cache under the sheet's file name;
// randomAnimationByName builds a fresh one in shuffled order (through RandomSource) every
// time and caches nothing. The sheet's frames are loaded into the sprite-frame cache when
// they are not there yet. A sheet that is missing, unreadable, without a "frames"
// dictionary or without any frame gives no animation (null) and one log line.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Animation;
}

class AnimationMan {
public:
    // Seconds every animation of a sheet lasts.
    static constexpr float kAnimationSeconds = 2.0f;

    // The cached or newly built animation of the sheet, frames in byte-wise name order
    // ("f10" before "f2"). Autoreleased; owned by the animation cache once built.
    static engine::Animation* animationByName(const std::string& sheetFile);
    // A new animation of the sheet's frames in a uniformly shuffled order. Autoreleased.
    static engine::Animation* randomAnimationByName(const std::string& sheetFile);

    AnimationMan() = delete;

private:
    // The frame names the sheet lists, unordered; false (logged) when there are none.
    static bool readFrameNames(const std::string& sheetFile, std::vector<std::string>* names);
    static engine::Animation* buildAnimation(const std::string& sheetFile,
                                             const std::vector<std::string>& names);
};
