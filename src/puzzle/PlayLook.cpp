// The look settings and the contrast arithmetic.
#include "puzzle/PlayLook.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/UserDefault.h"

namespace PlayLook {

namespace {

// Stores the two look switches in the engine's user defaults and does the colour arithmetic for
// the darker look. A channel byte is made linear, the channels are weighted into a luminance,
// contrast compares two luminances, and darkenedForWhite repeats that comparison as it darkens.
float linear(uint8_t channel) {
    const float c = static_cast<float>(channel) / 255.0f;
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(const engine::Color3B& c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

}  // namespace

bool highContrast() {
    return engine::UserDefault::getInstance()->getBoolForKey(kHighContrastKey, false);
}

bool largeLetters() {
    return engine::UserDefault::getInstance()->getBoolForKey(kLargeLettersKey, false);
}

void setHighContrast(bool on) {
    engine::UserDefault::getInstance()->setBoolForKey(kHighContrastKey, on);
}

void setLargeLetters(bool on) {
    engine::UserDefault::getInstance()->setBoolForKey(kLargeLettersKey, on);
}

float contrast(const engine::Color3B& a, const engine::Color3B& b) {
    const float la = luminance(a), lb = luminance(b);
    // Taking max and min makes the order of the colours irrelevant; white on black gives 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

engine::Color3B darkenedForWhite(const engine::Color3B& colour, float ratio) {
    engine::Color3B out = colour;
    const engine::Color3B white(255, 255, 255);
    // The step limit ends the loop for a ratio that can't be reached, such as one above 21.
    for (int step = 0; step < 40 && contrast(out, white) < ratio; ++step) {
        out = engine::Color3B(static_cast<uint8_t>(out.r * 0.92f),
                              static_cast<uint8_t>(out.g * 0.92f),
                              static_cast<uint8_t>(out.b * 0.92f));
    }
    return out;
}

}  // namespace PlayLook
