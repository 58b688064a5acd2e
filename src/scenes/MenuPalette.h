// The colours and type faces the menu scenes share.
#pragma once

#include "engine/base/Color.h"

namespace MenuPalette {

// Most titles, the settings captions and "START GAME".
inline engine::Color3B kTitleGreen(39, 173, 96);
// Row captions, values and the category name on the pause and result scenes.
inline engine::Color3B kTextGrey(110, 110, 110);
inline engine::Color3B kScoreOrange(247, 148, 30);

// The three colours above for the look in use (PlayLook): the game's own, or darker ones
// that reach 4.5:1 on white (and white text on the green as much). Every menu scene
// applies the look as it is built.
inline void applyLook(bool highContrast) {
    kTitleGreen = highContrast ? engine::Color3B(0, 110, 50) : engine::Color3B(39, 173, 96);
    kTextGrey = highContrast ? engine::Color3B(60, 60, 60) : engine::Color3B(110, 110, 110);
    kScoreOrange = highContrast ? engine::Color3B(170, 80, 0) : engine::Color3B(247, 148, 30);
}
const engine::Color4B kLobbyBand(231, 231, 231, 255);
// A tracked row under the finger, and one at rest (also the scenes' background).
const engine::Color3B kRowPressed(40, 40, 40);
constexpr uint8_t kRowPressedOpacity = 40;
const engine::Color4B kWhite(255, 255, 255, 255);

constexpr const char* kLightFont = "Helvetica-Light";
constexpr const char* kBoldFont = "Helvetica-Bold";

}  // namespace MenuPalette
