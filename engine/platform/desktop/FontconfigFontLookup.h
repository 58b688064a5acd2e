// Font lookup through fontconfig. The game's face names map to installed families:
// "Helvetica" to Liberation Sans Regular, "Helvetica-Bold" to Liberation Sans Bold and
// "Helvetica-Light" to the lightest installed upright face of Liberation Sans (Regular
// when it has no light weight). Any other name is given to fontconfig as a pattern
// ("Family:style=Bold" or "Family-Style"), which always answers with its best match.
#pragma once

#include <string>

#include "engine/render/FontLookup.h"

namespace engine {

class FontconfigFontLookup : public FontLookup {
public:
    FontconfigFontLookup();
    ~FontconfigFontLookup() override;

    std::string findFontFile(const std::string& fontName) override;

    // Installs a FontconfigFontLookup as the engine's font lookup.
    static void install();

private:
    void* config_ = nullptr;  // FcConfig*
};

}  // namespace engine
