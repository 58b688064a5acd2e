// Font lookup over one folder of font files, as a phone keeps its system fonts
// (/system/fonts): every .ttf, .otf and .ttc file directly in the folder is read once, on
// the first lookup, for its family, its weight (the OS/2 weight class, else the bold
// flag) and whether it is italic. A name is "Family", "Family-Style" or "Family:style=Style"
// ("Helvetica-Bold", "Roboto:style=Light Italic"); the style's words give the weight
// (Thin 100 ... Light 300, Regular 400, Medium 500, SemiBold 600, Bold 700 ... Black 900)
// and Italic or Oblique. The face is taken from the named family when the folder has it,
// else from the fallback family, else from every face in the folder: the one of the
// asked slant whose weight is nearest (a missing Light gives the Regular). Families
// match without regard to case or spaces. "" only when the folder holds no font.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/FontLookup.h"

namespace engine {

class FontFolderLookup : public FontLookup {
public:
    static constexpr const char* kSystemFontsFolder = "/system/fonts";
    static constexpr const char* kDefaultFallbackFamily = "Roboto";

    explicit FontFolderLookup(std::string folder = kSystemFontsFolder,
                              std::string fallbackFamily = kDefaultFallbackFamily);

    std::string findFontFile(const std::string& fontName) override;
    // Every face of the folder: the fallback family's first, then the others, upright
    // faces of regular weight before the rest of each.
    std::vector<std::string> fallbackFontFiles() override;

    struct Face {
        std::string file;
        std::string family;  // folded: lower case, no spaces
        int weight = 400;
        bool italic = false;
    };
    // The faces found in the folder, in file name order (scanning on first use).
    const std::vector<Face>& faces();

private:
    void scan();

    std::string folder_;
    std::string fallbackFamily_;
    bool scanned_ = false;
    std::vector<Face> faces_;
};

}  // namespace engine
