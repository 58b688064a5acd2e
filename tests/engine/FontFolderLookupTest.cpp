// The font folder lookup on a folder of real font files: a face picked by family and
// style words, the nearest weight when the asked one is missing, the fallback family for
// a family the folder lacks, any face of the asked weight when the fallback is missing
// too, and nothing from a folder without fonts.
#include "engine/platform/FontFolderLookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";

class FontFolderLookupTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
              "LiberationSans-BoldItalic.ttf", "LiberationSerif-Regular.ttf"}) {
            copy(std::string(kLiberation) + name);
        }
        copy(std::string(kDejaVu) + "DejaVuSans.ttf");
        copy(std::string(kDejaVu) + "DejaVuSans-ExtraLight.ttf");
        // Not a font, whatever its name says: skipped.
        fonts_.write("Broken.ttf", "not a font");
    }
    void copy(const std::string& file) {
        std::filesystem::copy_file(file, fonts_ / std::filesystem::path(file).filename().string());
    }
    std::string found(engine::FontFolderLookup& lookup, const std::string& name) {
        const std::string file = lookup.findFontFile(name);
        return file.empty() ? "" : std::filesystem::path(file).filename().string();
    }

    TempDir fonts_;
};

TEST_F(FontFolderLookupTest, PicksByFamilyAndStyleWithAFallback) {
    engine::FontFolderLookup lookup(fonts_.path(), "Liberation Sans");
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Liberation Sans", "LiberationSans-Regular.ttf"},
        {"LiberationSans-Bold", "LiberationSans-Bold.ttf"},
        {"liberation sans:style=Bold Italic", "LiberationSans-BoldItalic.ttf"},
        {"Liberation Sans-Oblique", "LiberationSans-Italic.ttf"},
        {"Liberation Serif-Bold", "LiberationSerif-Regular.ttf"},  // the family's only face
        {"DejaVu Sans-Thin", "DejaVuSans-ExtraLight.ttf"},
        {"DejaVu Sans-SemiBold", "DejaVuSans.ttf"},
        {"Helvetica", "LiberationSans-Regular.ttf"},  // the fallback family
        {"Helvetica-Bold", "LiberationSans-Bold.ttf"},
        {"Helvetica-Light", "LiberationSans-Regular.ttf"},  // no light face: the nearest
    };
    for (const auto& c : cases) {
        EXPECT_EQ(found(lookup, c.name), c.file) << c.name;
    }
    EXPECT_EQ(lookup.faces().size(), 7u) << "the file that is no font is skipped";
}

TEST_F(FontFolderLookupTest, WithoutTheFallbackFamilyAnyFaceOfTheAskedStyleServes) {
    engine::FontFolderLookup lookup(fonts_.path(), "Roboto");
    EXPECT_EQ(found(lookup, "Helvetica-Bold Italic"), "LiberationSans-BoldItalic.ttf");
    EXPECT_EQ(found(lookup, "Helvetica-ExtraLight"), "DejaVuSans-ExtraLight.ttf");
}

TEST(FontFolderLookupEmptyTest, AFolderWithoutFontsFindsNothing) {
    TempDir empty;
    engine::FontFolderLookup inEmpty(empty.path());
    EXPECT_EQ(inEmpty.findFontFile("Roboto"), "");
    engine::FontFolderLookup missing(empty / "absent");
    EXPECT_EQ(missing.findFontFile("Roboto"), "");
}

}  // namespace
