// The installed font lookup (engine/platform/FontLookup.h: a font name to a font file):
// each platform installs its own (fontconfig on the desktop); with none installed,
// labels still work when given a font file path directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/FontLookup.h"

namespace engine {

// Installs the process-wide lookup (null removes it); the engine owns it afterwards.
void setFontLookup(std::unique_ptr<FontLookup> lookup);
FontLookup* getFontLookup();

// Resolves a label's font name: an existing file (directly or through FileUtils' search
// paths) wins, then the installed lookup. "" when neither knows the name.
std::string resolveFontFile(const std::string& fontName);

// The installed lookup's fallback faces, asked once per installed lookup (empty without
// one). The first call may be slow (fontconfig may start); later ones are not.
const std::vector<std::string>& fallbackFontFiles();

}  // namespace engine
