// Font lookup through fontconfig. The game's face names map to installed families:
// "Helvetica" to Liberation Sans Regular, "Helvetica-Bold" to Liberation Sans Bold and
// "Helvetica-Light" to the family's light face, else the lightest installed upright sans
// face (Regular when there is none). The regular, the bold and a light face of the
// family are first looked for as the files Debian installs
// (LiberationSans-Regular/-Bold/-Light.ttf), and the light face then as DejaVu Sans
// ExtraLight (fonts-dejavu-extra), so the game's launch never starts fontconfig. Any
// other name, or a face not installed there, is given to fontconfig, started on that
// first need, as a pattern ("Family:style=Bold" or "Family-Style"), which always answers
// with its best match.
#pragma once

#include <mutex>
#include <string>

#include "engine/platform/FontLookup.h"

namespace engine {

class FontconfigFontLookup : public FontLookup {
public:
    FontconfigFontLookup();
    ~FontconfigFontLookup() override;

    std::string findFontFile(const std::string& fontName) override;
    std::vector<std::string> fallbackFontFiles() override;

    // Installs a FontconfigFontLookup as the engine's font lookup.
    static void install();

    // Whether a lookup has needed fontconfig so far.
    bool startedFontconfig() const { return config_ != nullptr; }

private:
    void* config();

    std::once_flag configLoaded_;
    void* config_ = nullptr;  // FcConfig*, loaded on first need
};

}  // namespace engine
