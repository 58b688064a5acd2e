// The font folder lookup of FontFolderLookup.h: a scan of the folder with FreeType, the
// name split into family and style words, and the nearest face by slant and weight.
#include "engine/platform/FontFolderLookup.h"

#include <dirent.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <utility>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Chooses a font file by comparing the asked family, weight and slant with the faces found in one
// folder. The first call of faces() runs scan(), which stores those three values for each file
// FreeType can open and then releases FreeType. findFontFile() splits the name with parseName()
// and lets nearest() score the stored faces, while fallbackFontFiles() sorts pointers to the same
// list. Families are compared as plain strings, so both sides must have gone through folded().
constexpr const char* kTag = "FontFolderLookup";

std::string folded(const std::string& text) {
    std::string out;
    for (char c : text) {
        // tolower() is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool hasFontExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = folded(name.substr(dot + 1));
    return extension == "ttf" || extension == "otf" || extension == "ttc";
}

struct Wanted {
    std::string family;  // folded
    int weight = 400;
    bool italic = false;
};

// Reads the style words ("Bold Italic", "SemiBold", "Light") into weight and slant.
void readStyle(const std::string& style, Wanted& wanted) {
    static const std::pair<const char*, int> kWeights[] = {
        {"thin", 100},      {"hairline", 100}, {"extralight", 200}, {"ultralight", 200},
        {"light", 300},     {"regular", 400},  {"normal", 400},     {"book", 400},
        {"medium", 500},    {"semibold", 600}, {"demibold", 600},   {"extrabold", 800},
        {"ultrabold", 800}, {"heavy", 800},    {"black", 900},      {"bold", 700},
    };
    // Folding joins the words, so "Semi Bold" is found as "semibold" and "Light Italic" still
    // contains "light". With no known weight word the weight stays 400.
    const std::string words = folded(style);
    if (words.find("italic") != std::string::npos || words.find("oblique") != std::string::npos) {
        wanted.italic = true;
    }
    // Compound names come before their last word ("semibold" before "bold").
    for (const auto& [word, weight] : kWeights) {
        if (words.find(word) != std::string::npos) {
            wanted.weight = weight;
            return;
        }
    }
}

Wanted parseName(const std::string& fontName) {
    Wanted wanted;
    const auto styleKey = fontName.find(":style=");
    // The last dash splits the name, so "Noto-Sans-Bold" is family "noto-sans" with style "Bold".
    // A ":style=" takes precedence over dashes, and a name whose only dash comes first is all
    // family.
    const auto dash = fontName.rfind('-');
    if (styleKey != std::string::npos) {
        wanted.family = folded(fontName.substr(0, styleKey));
        readStyle(fontName.substr(styleKey + 7), wanted);
    } else if (dash != std::string::npos && dash > 0) {
        wanted.family = folded(fontName.substr(0, dash));
        readStyle(fontName.substr(dash + 1), wanted);
    } else {
        wanted.family = folded(fontName);
    }
    return wanted;
}

// The face of the asked slant with the nearest weight among those of the family ("" for
// every face); null when there is none.
const FontFolderLookup::Face* nearest(const std::vector<FontFolderLookup::Face>& faces,
                                      const std::string& family, const Wanted& wanted) {
    const FontFolderLookup::Face* best = nullptr;
    int bestScore = INT_MAX;
    for (const auto& face : faces) {
        if (!family.empty() && face.family != family) continue;
        // The wrong slant costs more than the widest weight gap, 900. For a bold italic, an italic
        // of 400 scores 300 and beats an upright of 700, which scores 1000.
        const int score =
            std::abs(face.weight - wanted.weight) + (face.italic != wanted.italic ? 1000 : 0);
        // Strictly less, so the earlier file name wins a tie: asked for 500, faces of 400 and 600
        // both score 100.
        if (score < bestScore) {
            best = &face;
            bestScore = score;
        }
    }
    return best;
}

int weightOf(FT_Face face) {
    // Null when the font has no OS/2 table. The table belongs to the face, so it is read before
    // FT_Done_Face().
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWeightClass >= 100 && os2->usWeightClass <= 1000) {
        return os2->usWeightClass;
    }
    return (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
}

}  // namespace

FontFolderLookup::FontFolderLookup(std::string folder, std::string fallbackFamily)
    : folder_(std::move(folder)), fallbackFamily_(folded(fallbackFamily)) {
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

const std::vector<FontFolderLookup::Face>& FontFolderLookup::faces() {
    if (!scanned_) scan();
    return faces_;
}

void FontFolderLookup::scan() {
    // Set before the work, so a missing folder or a failed FreeType start is not tried again and
    // the list stays empty.
    scanned_ = true;
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(folder_.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (hasFontExtension(entry->d_name)) files.push_back(folder_ + entry->d_name);
        }
        ::closedir(dir);
    }
    // readdir() promises no order; sorting makes ties in nearest() and in the fallback order come
    // out the same every time.
    std::sort(files.begin(), files.end());
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    for (const std::string& file : files) {
        FT_Face face = nullptr;
        // Index 0 takes just the first face of a .ttc collection. A file FreeType cannot open is
        // skipped.
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) continue;
        if (face->family_name) {
            faces_.push_back(Face{file, folded(face->family_name), weightOf(face),
                                  (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (faces_.empty()) ENGINE_LOGW(kTag, "no fonts in %s", folder_.c_str());
}

std::vector<std::string> FontFolderLookup::fallbackFontFiles() {
    std::vector<const Face*> order;
    // The pointers stay valid because faces_ no longer changes once scanned.
    for (const Face& face : faces()) order.push_back(&face);
    const std::string& fallback = fallbackFamily_;
    std::stable_sort(order.begin(), order.end(), [&fallback](const Face* a, const Face* b) {
        const auto rank = [&fallback](const Face* face) {
            // Ranks are 0 for the fallback family's regular upright, 1 for its other faces, 2 for
            // another family's regular upright and 3 for the rest. The stable sort keeps file name
            // order within a rank.
            return (face->family == fallback ? 0 : 2) +
                   (face->weight == 400 && !face->italic ? 0 : 1);
        };
        return rank(a) < rank(b);
    });
    std::vector<std::string> files;
    for (const Face* face : order) files.push_back(face->file);
    return files;
}

std::string FontFolderLookup::findFontFile(const std::string& fontName) {
    const Wanted wanted = parseName(fontName);
    // The asked weight and slant carry over to each later family: "Helvetica-Bold" in a folder
    // without Helvetica gives the bold of the fallback family. The final empty string lets
    // nearest() accept every face.
    for (const std::string& family : {wanted.family, fallbackFamily_, std::string()}) {
        if (const Face* face = nearest(faces(), family, wanted)) return face->file;
    }
    return "";
}

}  // namespace engine
