// The game's face names resolve to the installed Liberation Sans faces.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include "engine/platform/desktop/FontconfigFontLookup.h"

namespace {

std::string baseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

int weightOf(const std::string& file) {
    FcPattern* pattern =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, nullptr);
    int weight = -1;
    if (pattern) {
        FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
        FcPatternDestroy(pattern);
    }
    return weight;
}

TEST(FontconfigFontLookupTest, GameFaceNamesMapToLiberationSans) {
    engine::FontconfigFontLookup lookup;
    EXPECT_EQ(baseName(lookup.findFontFile("Helvetica")), "LiberationSans-Regular.ttf");
    EXPECT_EQ(baseName(lookup.findFontFile("Helvetica-Bold")), "LiberationSans-Bold.ttf");
    const std::string light = lookup.findFontFile("Helvetica-Light");
    ASSERT_FALSE(light.empty());
    // Liberation Sans has no light weight; the setup installs DejaVu Sans ExtraLight, the
    // lighter sans face the light name then takes.
    EXPECT_LT(weightOf(light), FC_WEIGHT_REGULAR);
}

TEST(FontconfigFontLookupTest, GameFacesAreFoundWithoutStartingFontconfig) {
    engine::FontconfigFontLookup lookup;
    for (const char* name : {"Helvetica", "Helvetica-Bold", "Helvetica-Light"}) {
        EXPECT_FALSE(lookup.findFontFile(name).empty()) << name;
    }
    EXPECT_FALSE(lookup.startedFontconfig());
    lookup.findFontFile("Liberation Sans-Bold");
    EXPECT_TRUE(lookup.startedFontconfig());
}

TEST(FontconfigFontLookupTest, OtherNamesGoToFontconfigPatterns) {
    engine::FontconfigFontLookup lookup;
    EXPECT_EQ(baseName(lookup.findFontFile("Liberation Sans-Bold")), "LiberationSans-Bold.ttf");
    // fontconfig always answers with its best match, so an unknown name still gets a face.
    EXPECT_FALSE(lookup.findFontFile("No Such Face").empty());
}

}  // namespace
