// How the game looks to a player who asks for more: a high-contrast look (darker colours
// where text and controls stand on them, so text reaches 4.5:1 against its background
// and large text and controls 3:1) and larger letters in the grid. Both are engine
// settings, kept across runs; the default look is the game's own colours. Scenes read
// these when they are built, so a change shows on the next scene made.
#pragma once

#include "engine/base/Color.h"

namespace PlayLook {

constexpr const char* kHighContrastKey = "look_high_contrast";
constexpr const char* kLargeLettersKey = "look_large_letters";
// How much larger the grid's letters are with the larger letters on.
constexpr float kLargeLetterScale = 1.3f;

bool highContrast();
bool largeLetters();
void setHighContrast(bool on);
void setLargeLetters(bool on);

// The WCAG contrast ratio of two colours (1 to 21).
float contrast(const engine::Color3B& a, const engine::Color3B& b);
// The colour darkened (keeping its hue) until white on it reaches the ratio.
engine::Color3B darkenedForWhite(const engine::Color3B& colour, float ratio);

}  // namespace PlayLook
