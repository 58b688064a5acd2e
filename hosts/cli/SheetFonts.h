// The game's own faces ("Helvetica-Bold", "Helvetica", "Helvetica-Light", found through
// the engine's font lookup) opened with FreeType for a printed sheet: cairo draws and
// measures with them, and the SVG writer names their family and weight.
#pragma once

#include <cairo.h>

#include <string>

#include "SheetLayout.h"

class SheetFonts : public SheetTextMeasure {
public:
    SheetFonts() = default;
    ~SheetFonts() override;
    SheetFonts(const SheetFonts&) = delete;
    SheetFonts& operator=(const SheetFonts&) = delete;

    // Opens the three faces; false with a message naming the face that was not found
    // or could not be opened.
    bool load(std::string& error);

    cairo_font_face_t* cairoFace(SheetFace face) const { return faces_[index(face)].cairo; }
    // The family the face belongs to ("Liberation Sans") and its CSS weight (400, 700...).
    const std::string& family(SheetFace face) const { return faces_[index(face)].family; }
    int weight(SheetFace face) const { return faces_[index(face)].weight; }

    double advance(SheetFace face, double size, const std::string& text) override;
    double capHeight(SheetFace face, double size) override;

private:
    struct Face {
        cairo_font_face_t* cairo = nullptr;
        std::string family;
        int weight = 400;
    };
    static int index(SheetFace face) { return static_cast<int>(face); }
    bool loadFace(SheetFace face, const char* name, std::string& error);
    cairo_t* scratch(SheetFace face, double size);

    void* library_ = nullptr;  // FT_Library
    Face faces_[3];
    cairo_surface_t* scratchSurface_ = nullptr;
    cairo_t* scratch_ = nullptr;
};
