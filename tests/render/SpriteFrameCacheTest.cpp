// Sprite sheets: property-list frames load into the cache over one texture.
#include <gtest/gtest.h>

#include <fstream>

#include "RenderFixture.h"
#include "engine/render/PropertyList.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace rendertest {
namespace {

using engine::SpriteFrameCache;

// Loads small property-list sheets through the sprite frame cache, looks their frames up and draws
// one, then exercises the property-list parser by itself. The cache is one instance for the whole
// process, so TearDown empties it before the fixture drops the textures and the context; otherwise
// the next test could find this one's frames. Sheet tests write their files into the fixture's
// directory and load them by path. The parser tests work on strings alone and need no GL context.
class SpriteFrameCacheTest : public RenderFixture {
protected:
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        RenderFixture::TearDown();
    }
    std::string writeText(const std::string& name, const std::string& text) {
        const std::string path = fixtureDir_ / name;
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(SpriteFrameCacheTest, SheetFramesShareTheSheetTexture) {
    // 8 x 4 picture: left half red, right half green.
    engine::Image picture(8, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Columns 0 to 3 fill channel 0 (red) and columns 4 to 7 channel 1 (green).
            picture.pixel(x, y)[x < 4 ? 0 : 1] = 255;
            picture.pixel(x, y)[3] = 255;
        }
    }
    // The sheet names its picture without a directory, so the picture is written beside the plist,
    // and before the sheet is loaded.
    writePicture("sheet.png", picture);
    // The two usable frames spell their rectangle differently, one as a single string and the
    // other as four numbers, so both forms are read.
    const std::string sheet = writeText("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>red_1.png</key>
    <dict><key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key><false/></dict>
    <key>green_2.png</key>
    <dict><key>x</key><integer>4</integer><key>y</key><integer>0</integer>
          <key>width</key><integer>4</integer><key>height</key><integer>4</integer></dict>
    <!-- a rotated frame cannot be shown and is left out -->
    <key>turned.png</key>
    <dict><key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key><true/></dict>
  </dict>
  <key>metadata</key>
  <dict><key>textureFileName</key><string>sheet.png</string></dict>
</dict>
</plist>)");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(sheet));
    engine::SpriteFrame* red = cache->findSpriteFrame("red_1.png");
    engine::SpriteFrame* green = cache->findSpriteFrame("green_2.png");
    ASSERT_TRUE(red && green);
    // The rotated entry is dropped by itself; the sheet still loads and its other frames stay
    // usable.
    EXPECT_EQ(cache->findSpriteFrame("turned.png"), nullptr);
    EXPECT_EQ(red->getTexture(), green->getTexture());
    EXPECT_EQ(green->getRect().origin.x, 4);

    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("green_2.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    const engine::Image frame = renderFrame(sprite);
    // Only the frame's 4 x 4 part is drawn, not the 8 x 4 sheet, and the green below shows that it
    // is the right half.
    EXPECT_EQ(litBox(frame), (PixelBox{0, 0, 4, 4}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 1, 1), {0, 255, 0, 255}));
}

TEST_F(SpriteFrameCacheTest, BrokenSheetsAreRefused) {
    const char* sheets[] = {
        "<plist><dict><key>frames</key><dict>",                 // unterminated
        "<plist><dict><key>other</key><dict/></dict></plist>",  // no frames
        "<html></html>",
    };
    int i = 0;
    for (const char* text : sheets) {
        SCOPED_TRACE(text);
        // The counter gives each sheet a file of its own, so no result can come from an earlier
        // path.
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            writeText("bad" + std::to_string(i++) + ".plist", text)));
    }
    EXPECT_FALSE(
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(fixtureDir_ / "none.plist"));
}

TEST(PropertyListTest, ReadsEveryValueKind) {
    engine::PlistValue value;
    std::string error;
    ASSERT_TRUE(engine::parsePropertyList(
        "<plist><dict><key>s</key><string>a &amp; b</string><key>i</key><integer>-3</integer>"
        "<key>r</key><real>0.25</real><key>t</key><true/><key>e</key><string/>"
        "<key>a</key><array><integer>1</integer><string>x</string></array></dict></plist>",
        &value, &error))
        << error;
    EXPECT_EQ(value["s"].asString(), "a & b");
    EXPECT_EQ(value["i"].asNumber(), -3);
    // 0.25 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(value["r"].asNumber(), 0.25);
    EXPECT_TRUE(value["t"].asBool());
    // An empty element is still a string, distinct from the None that a missing key gives below.
    EXPECT_EQ(value["e"].type(), engine::PlistValue::Type::String);
    ASSERT_EQ(value["a"].asArray().size(), 2u);
    EXPECT_EQ(value["a"].asArray()[1].asString(), "x");
    EXPECT_EQ(value["missing"].type(), engine::PlistValue::Type::None);
}

// Nesting up to the bound reads; one level more, or a hostile sheet of 30 000 levels, is
// refused with a reason instead of running the reader off its stack.
TEST(PropertyListTest, NestingIsBounded) {
    // Two levels of array give <plist><array><array><true/></array></array></plist>. The innermost
    // value counts as a level too, which is why bound - 1 arrays are read and bound arrays are
    // refused.
    const auto nested = [](int levels, const char* open, const char* close) {
        std::string text = "<plist>";
        for (int i = 0; i < levels; ++i) text += open;
        text += "<true/>";
        for (int i = 0; i < levels; ++i) text += close;
        return text + "</plist>";
    };
    const int bound = engine::kMaxPropertyListDepth;
    // The deep dictionary case is there because dictionaries nest through their values, and the
    // bound must hold for them as well as for arrays.
    const struct {
        std::string text;
        bool read;
    } cases[] = {
        {nested(bound - 1, "<array>", "</array>"), true},
        {nested(bound, "<array>", "</array>"), false},
        {nested(30000, "<array>", "</array>"), false},
        {nested(30000, "<dict><key>k</key>", "</dict>"), false},
    };
    for (const auto& c : cases) {
        engine::PlistValue value;
        std::string error;
        // On failure only the length is printed: the 30 000-level array text is 450 022 characters
        // long.
        EXPECT_EQ(engine::parsePropertyList(c.text, &value, &error), c.read) << c.text.size();
        // The reason must be filled in exactly when the text is refused, and stay empty after a
        // successful read.
        EXPECT_EQ(error.empty(), c.read) << error;
    }
}

}  // namespace
}  // namespace rendertest
