// The backend that turns a font name ("Helvetica-Bold") into a font file. Each platform
// has its own (a fonts folder on a phone, fontconfig on the desktop); the renderer asks
// the one installed (engine/render/FontLookup.h), so the interface sits here, below it.
#pragma once

#include <string>
#include <vector>

namespace engine {

class FontLookup {
public:
    virtual ~FontLookup() = default;
    // The file holding the face for fontName, or "" when no face matches.
    virtual std::string findFontFile(const std::string& fontName) = 0;
    // Files of faces to take a character from when a label's own face has no glyph for
    // it, most wanted first. None by default.
    virtual std::vector<std::string> fallbackFontFiles() { return {}; }
};

}  // namespace engine
