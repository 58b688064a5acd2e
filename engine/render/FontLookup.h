// The backend that turns a font name ("Helvetica-Bold") into a font file. Each platform
// installs its own (fontconfig on the desktop); with none installed, labels still work
// when given a font file path directly.
#pragma once

#include <memory>
#include <string>

namespace engine {

class FontLookup {
public:
    virtual ~FontLookup() = default;
    // The file holding the face for fontName, or "" when no face matches.
    virtual std::string findFontFile(const std::string& fontName) = 0;
};

// Installs the process-wide lookup (null removes it); the engine owns it afterwards.
void setFontLookup(std::unique_ptr<FontLookup> lookup);
FontLookup* getFontLookup();

// Resolves a label's font name: an existing file (directly or through FileUtils' search
// paths) wins, then the installed lookup. "" when neither knows the name.
std::string resolveFontFile(const std::string& fontName);

}  // namespace engine
