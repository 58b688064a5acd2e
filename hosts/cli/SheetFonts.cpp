// Opening the game's faces with FreeType and handing them to cairo. Each cairo face
// keeps its FreeType face alive (released with it); the library outlives them all.
#include "SheetFonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/render/FontLookup.h"

namespace {

// cairo tells user data entries apart by the key's address, so the value is irrelevant but the
// object must have static storage.
const cairo_user_data_key_t kFreeTypeFaceKey{};

void releaseFreeTypeFace(void* face) {
    FT_Done_Face(static_cast<FT_Face>(face));
}

// The CSS weight of a face: bold by its style flag, light by its style's name.
int cssWeight(FT_Face face) {
    // The flag is tested first, so a face flagged bold is 700 whatever its style name says. A
    // missing style name counts as empty and gives 400.
    if (face->style_flags & FT_STYLE_FLAG_BOLD) return 700;
    const char* style = face->style_name ? face->style_name : "";
    if (std::strstr(style, "Light") || std::strstr(style, "Thin")) return 300;
    return 400;
}

}  // namespace

// The order matters: the scratch context still refers to the last face set on it, and releasing a
// cairo face calls FT_Done_Face, which needs the library to be open.
SheetFonts::~SheetFonts() {
    if (scratch_) cairo_destroy(scratch_);
    if (scratchSurface_) cairo_surface_destroy(scratchSurface_);
    for (Face& face : faces_) {
        if (face.cairo) cairo_font_face_destroy(face.cairo);
    }
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool SheetFonts::load(std::string& error) {
    if (!engine::getFontLookup()) engine::FontconfigFontLookup::install();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType could not be started";
        return false;
    }
    // Stored before any face is opened, because loadFace reads it and the destructor must close
    // the library even when a face fails.
    library_ = library;
    return loadFace(SheetFace::Bold, "Helvetica-Bold", error) &&
           loadFace(SheetFace::Regular, "Helvetica", error) &&
           loadFace(SheetFace::Light, "Helvetica-Light", error);
}

bool SheetFonts::loadFace(SheetFace which, const char* name, std::string& error) {
    const std::string file = engine::resolveFontFile(name);
    FT_Face face = nullptr;
    // The empty name is tested first, so FreeType is asked only for a real path and the message
    // can tell the two failures apart.
    if (file.empty() ||
        FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &face) != 0) {
        error = std::string("the game's font ") + name + " could not be opened" +
                (file.empty() ? " (no installed face matches it)" : " from " + file);
        return false;
    }
    Face& slot = faces_[index(which)];
    slot.cairo = cairo_ft_font_face_create_for_ft_face(face, 0);
    // cairo does not take ownership of the FreeType face. This hook closes it when the last
    // reference to the cairo face goes.
    cairo_font_face_set_user_data(slot.cairo, &kFreeTypeFaceKey, face, &releaseFreeTypeFace);
    slot.family = face->family_name ? face->family_name : name;
    slot.weight = cssWeight(face);
    return true;
}

// One context serves both measurements. Font options are set once, but face and size on each call,
// so the result is valid only until the next call.
cairo_t* SheetFonts::scratch(SheetFace face, double size) {
    if (!scratch_) {
        scratchSurface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        scratch_ = cairo_create(scratchSurface_);
        // Measured as the PDF sets them: outlines at their true size, no hinting.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(scratch_, options);
        cairo_font_options_destroy(options);
    }
    cairo_set_font_face(scratch_, cairoFace(face));
    cairo_set_font_size(scratch_, size);
    return scratch_;
}

double SheetFonts::advance(SheetFace face, double size, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(scratch(face, size), text.c_str(), &extents);
    return extents.x_advance;
}

double SheetFonts::capHeight(SheetFace face, double size) {
    cairo_text_extents_t extents;
    cairo_text_extents(scratch(face, size), "H", &extents);
    // cairo's y axis points down, so the top of a capital has a negative bearing.
    return -extents.y_bearing;
}
