// The colours and type faces the menu scenes share.
#pragma once

#include "engine/base/Color.h"

namespace MenuPalette {

// Most titles, the settings captions and "START GAME".
const engine::Color3B kTitleGreen(39, 173, 96);
// Row captions, values and the category name on the pause and result scenes.
const engine::Color3B kTextGrey(110, 110, 110);
const engine::Color3B kScoreOrange(247, 148, 30);
const engine::Color4B kLobbyBand(231, 231, 231, 255);
// A tracked row under the finger, and one at rest (also the scenes' background).
const engine::Color3B kRowPressed(40, 40, 40);
constexpr uint8_t kRowPressedOpacity = 40;
const engine::Color4B kWhite(255, 255, 255, 255);

constexpr const char* kLightFont = "Helvetica-Light";
constexpr const char* kBoldFont = "Helvetica-Bold";

}  // namespace MenuPalette
