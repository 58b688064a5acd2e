// Fontconfig queries behind the engine's font lookup, and the game's own faces found
// where the distribution installs them without starting fontconfig.
#include "engine/platform/desktop/FontconfigFontLookup.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "engine/platform/Log.h"
#include "engine/render/FontLookup.h"

namespace engine {

namespace {

const char* kTag = "FontconfigFontLookup";
const char* kSansFamily = "Liberation Sans";
// Where Debian's Liberation packages (version 2, then 1) put the faces.
const char* const kSansFolders[] = {"/usr/share/fonts/truetype/liberation2",
                                    "/usr/share/fonts/truetype/liberation"};
// Where Debian's fonts-dejavu-extra puts DejaVu Sans ExtraLight, the light face the game
// gets when Liberation Sans has none (the setup installs it).
const char* const kDejaVuExtraLightFile =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf";
// DejaVu Sans (fonts-dejavu-core), the first face asked for characters a label's face
// lacks.
const char* const kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSansBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool readable(const std::string& path) {
    return access(path.c_str(), R_OK) == 0;
}

// The first of the named face files found in the Liberation Sans folders, checked folder
// by folder; "" when none is there.
std::string knownSansFile(std::initializer_list<const char*> faceFiles) {
    for (const char* folder : kSansFolders) {
        for (const char* face : faceFiles) {
            const std::string path = std::string(folder) + "/" + face;
            if (readable(path)) return path;
        }
    }
    return "";
}

// The light face without fontconfig: the family's own, else DejaVu Sans ExtraLight, the
// face fontconfig's list gives the light name on the systems the game is set up on.
std::string knownLightFace() {
    const std::string own = knownSansFile({"LiberationSans-Light.ttf"});
    if (!own.empty()) return own;
    return readable(kDejaVuExtraLightFile) ? kDejaVuExtraLightFile : "";
}

// The file of a game face name without fontconfig, when it is installed where expected;
// "" otherwise (and for every other name).
std::string knownGameFace(const std::string& fontName) {
    if (fontName == "Helvetica") return knownSansFile({"LiberationSans-Regular.ttf"});
    if (fontName == "Helvetica-Bold") return knownSansFile({"LiberationSans-Bold.ttf"});
    if (fontName == "Helvetica-Light") return knownLightFace();
    return "";
}

std::string fileOf(FcPattern* pattern) {
    FcChar8* file = nullptr;
    if (pattern && FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file) {
        return reinterpret_cast<const char*>(file);
    }
    return "";
}

std::string bestMatch(FcConfig* config, FcPattern* pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file = result == FcResultMatch ? fileOf(match) : "";
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

std::string matchFamilyWeight(FcConfig* config, const char* family, int weight) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    return bestMatch(config, pattern);
}

bool isUprightProportionalSans(FcPattern* font) {
    int slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL, spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetInteger(font, FC_WIDTH, 0, &width);
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    if (slant != FC_SLANT_ROMAN || width != FC_WIDTH_NORMAL || spacing != FC_PROPORTIONAL) {
        return false;
    }
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        const char* name = reinterpret_cast<const char*>(family);
        if (std::strstr(name, "Sans") && !std::strstr(name, "Mono") &&
            !std::strstr(name, "Serif") && !std::strstr(name, "Narrow")) {
            return true;
        }
    }
    return false;
}

// The lightest upright sans face below regular weight, preferring the UI family;
// "" when every installed sans face is regular or heavier.
std::string lightestSansFace(FcConfig* config) {
    FcPattern* pattern = FcPatternCreate();
    std::unique_ptr<FcObjectSet, void (*)(FcObjectSet*)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING, nullptr),
        FcObjectSetDestroy);
    FcFontSet* fonts = FcFontList(config, pattern, objects.get());
    FcPatternDestroy(pattern);
    if (!fonts) return "";
    std::string lightest;
    int lightestWeight = FC_WEIGHT_REGULAR;
    bool lightestIsUiFamily = false;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        int weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) != FcResultMatch) continue;
        if (weight >= FC_WEIGHT_REGULAR || !isUprightProportionalSans(font)) continue;
        FcChar8* family = nullptr;
        FcPatternGetString(font, FC_FAMILY, 0, &family);
        const bool uiFamily =
            family && std::strcmp(reinterpret_cast<const char*>(family), kSansFamily) == 0;
        const bool better = lightest.empty() || (uiFamily && !lightestIsUiFamily) ||
                            (uiFamily == lightestIsUiFamily && weight < lightestWeight);
        if (better) {
            lightest = fileOf(font);
            lightestWeight = weight;
            lightestIsUiFamily = uiFamily;
        }
    }
    FcFontSetDestroy(fonts);
    return lightest;
}

std::string matchPattern(FcConfig* config, const std::string& name) {
    // "Family-Style" is the PostScript-like form the game uses; fontconfig wants
    // "Family:style=Style".
    std::string text = name;
    const auto dash = text.rfind('-');
    if (dash != std::string::npos && text.find(':') == std::string::npos) {
        text = text.substr(0, dash) + ":style=" + text.substr(dash + 1);
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (!pattern) return "";
    return bestMatch(config, pattern);
}

}  // namespace

FontconfigFontLookup::FontconfigFontLookup() = default;

FontconfigFontLookup::~FontconfigFontLookup() {
    if (config_) FcConfigDestroy(static_cast<FcConfig*>(config_));
}

// Loading fontconfig's configuration and font list takes milliseconds, so it waits for
// the first name that needs it.
void* FontconfigFontLookup::config() {
    std::call_once(configLoaded_, [this] {
        config_ = FcInitLoadConfigAndFonts();
        if (!config_) ENGINE_LOGE(kTag, "fontconfig could not load its configuration");
    });
    return config_;
}

std::string FontconfigFontLookup::findFontFile(const std::string& fontName) {
    const std::string known = knownGameFace(fontName);
    if (!known.empty()) return known;
    FcConfig* config = static_cast<FcConfig*>(this->config());
    if (!config) return "";
    std::string file;
    if (fontName == "Helvetica") {
        file = matchFamilyWeight(config, kSansFamily, FC_WEIGHT_REGULAR);
    } else if (fontName == "Helvetica-Bold") {
        file = matchFamilyWeight(config, kSansFamily, FC_WEIGHT_BOLD);
    } else if (fontName == "Helvetica-Light") {
        file = lightestSansFace(config);
        if (file.empty()) file = matchFamilyWeight(config, kSansFamily, FC_WEIGHT_REGULAR);
    } else {
        file = matchPattern(config, fontName);
    }
    if (file.empty()) ENGINE_LOGW(kTag, "no font file for \"%s\"", fontName.c_str());
    return file;
}

// DejaVu Sans first when it is where Debian puts it (it covers the most scripts of the
// faces the setup installs), then fontconfig's own order of sans faces for "sans-serif",
// at most kMostFallbacks in all.
std::vector<std::string> FontconfigFontLookup::fallbackFontFiles() {
    constexpr std::size_t kMostFallbacks = 12;
    std::vector<std::string> files;
    for (const char* known : {kDejaVuSansFile, kDejaVuSansBoldFile}) {
        if (readable(known)) files.emplace_back(known);
    }
    FcConfig* config = static_cast<FcConfig*>(this->config());
    if (!config) return files;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!pattern) return files;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    for (int i = 0; sorted && i < sorted->nfont && files.size() < kMostFallbacks; ++i) {
        const std::string file = fileOf(sorted->fonts[i]);
        if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end()) {
            files.push_back(file);
        }
    }
    if (sorted) FcFontSetDestroy(sorted);
    return files;
}

void FontconfigFontLookup::install() {
    setFontLookup(std::make_unique<FontconfigFontLookup>());
}

}  // namespace engine
