// Frame animations from sprite sheets: one cached animation per sheet, two seconds over
// every frame, frames in byte-wise name order, fresh uniformly shuffled animations
// through the random seam, the shipped sparkle sheet, and no animation (with a log line)
// for a sheet that is missing or malformed. Sheets and their pictures are written to a
// temporary directory; textures decode without GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/RandomSource.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/TempDir.h"
#include "widgets/AnimationMan.h"

namespace {

using engine::Animation;

// The log sink is a plain function with no object behind it, so what it collects has to sit
// outside the fixture. SetUp empties it for each test.
std::vector<std::string> gWarnings;

void collectWarnings(engine::LogLevel level, const char*, const char* message) {
    // Lines below Warn are dropped, so an informational message can't pass for the warning that
    // the malformed-sheet test waits for.
    if (level >= engine::LogLevel::Warn) gWarnings.push_back(message);
}

// A fixed stream of values for the random seam (xorshift32 from a set seed).
uint32_t gRandomState = 1;
// The state must never be zero, because shifts and exclusive-ors of zero give zero for good. From
// state 1 the first value is 270369: 1 becomes 8193, the right shift adds nothing, and 8193 ^
// 262176 is 270369.
uint32_t seededRandom() {
    gRandomState ^= gRandomState << 13;
    gRandomState ^= gRandomState >> 17;
    gRandomState ^= gRandomState << 5;
    return gRandomState;
}

class AnimationManTest : public ::testing::Test {
protected:
    // The assets root points at the temporary directory, so the tests can name sheets by bare file
    // name. The 400 x 10 strip has room for 40 frames of 10 x 10; the largest sheet here uses 20.
    // The sink goes in last, after the old warnings are cleared.
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        engine::FileUtils::getInstance()->setAssetsRoot(dir_.path());
        engine::Image strip(400, 10);
        ASSERT_TRUE(strip.savePngFile(dir_ / "strip.png"));
        gWarnings.clear();
        engine::setLogSink(&collectWarnings);
    }
    // The caches are singletons that outlive the fixture, so whatever stayed in them could answer
    // for a sheet or frame of the next test. The sink goes first, which keeps messages from the
    // clean-up out of gWarnings.
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::AnimationCache::getInstance()->removeAllAnimations();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::AutoreleasePool::getInstance()->clear();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    // A sheet over strip.png of `count` 10 x 10 frames "<prefix>1" .. "<prefix><count>",
    // frame k at x = (k - 1) x 10.
    std::string writeSheet(const std::string& file, int count, const std::string& prefix) {
        std::string frames;
        for (int k = 1; k <= count; ++k) {
            // Frame 3 of prefix "f" becomes the key "f3" with the rectangle {{20,0},{10,10}}. The
            // x offset carries the number, which is how frameNumbers can read it back.
            frames += "<key>" + prefix + std::to_string(k) +
                      "</key><dict><key>frame</key><string>{{" + std::to_string((k - 1) * 10) +
                      ",0},{10,10}}</string></dict>";
        }
        dir_.write(file, "<plist><dict><key>frames</key><dict>" + frames +
                             "</dict><key>metadata</key><dict><key>textureFileName</key>"
                             "<string>strip.png</string></dict></dict></plist>");
        // Handing the name back lets a test write a sheet and load it in one expression.
        return file;
    }

    // The frame numbers k of an animation of a writeSheet sheet, in play order.
    static std::vector<int> frameNumbers(const Animation* animation) {
        std::vector<int> numbers;
        for (const auto& frame : animation->getFrames()) {
            // Reverses the offset formula of writeSheet: x = 110 gives 110 / 10 + 1 = 12.
            numbers.push_back(static_cast<int>(frame->getRect().origin.x) / 10 + 1);
        }
        return numbers;
    }

    TempDir dir_;
};

TEST_F(AnimationManTest, SheetIsBuiltOnceAndCachedUnderItsFileName) {
    const std::string sheet = writeSheet("walk.plist", 4, "walk");
    Animation* first = AnimationMan::animationByName(sheet);
    ASSERT_NE(first, nullptr);
    // The cache key is the sheet name exactly as the caller passed it.
    EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation(sheet), first);
    // Even with the file gone, the cached animation answers.
    std::remove((dir_ / sheet).c_str());
    EXPECT_EQ(AnimationMan::animationByName(sheet), first);
}

TEST_F(AnimationManTest, EveryAnimationLastsTwoSecondsOverAllItsFrames) {
    // The delay is 2 s divided by the number of frames: 2 / 20 = 0.1, 2 / 8 = 0.25, and a single
    // frame stays for the whole 2 s.
    const struct {
        int frames;
        float delay;
    } cases[] = {{20, 0.1f}, {8, 0.25f}, {1, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        // The prefix includes the frame count ("n20_1", "n8_1") because all sheets share one
        // sprite-frame cache within a test, and equal frame names would collide there.
        const std::string sheet = writeSheet("s" + std::to_string(c.frames) + ".plist", c.frames,
                                             "n" + std::to_string(c.frames) + "_");
        Animation* animation = AnimationMan::animationByName(sheet);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->getFrameCount(), static_cast<size_t>(c.frames));
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), c.delay);
        EXPECT_FLOAT_EQ(animation->getDuration(), 2.0f);
    }
}

TEST_F(AnimationManTest, FramesAreOrderedByNameAsTextNotAsNumbers) {
    Animation* animation = AnimationMan::animationByName(writeSheet("f.plist", 12, "f"));
    ASSERT_NE(animation, nullptr);
    // "f10" to "f12" come before "f2" because the second character decides, and '1' sorts below
    // '2'. "f1" leads as the shorter prefix of those three.
    EXPECT_EQ(frameNumbers(animation), (std::vector<int>{1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Every frame the sheet lists is in the sprite-frame cache now.
    for (int k = 1; k <= 12; ++k) {
        EXPECT_NE(engine::SpriteFrameCache::getInstance()->findSpriteFrame("f" + std::to_string(k)),
                  nullptr);
    }
}

TEST_F(AnimationManTest, RandomAnimationIsFreshlyShuffledEveryTime) {
    const std::string sheet = writeSheet("r.plist", 10, "r");
    ScopedRandomSource random(&seededRandom);
    gRandomState = 7;
    Animation* first = AnimationMan::randomAnimationByName(sheet);
    // This call goes on in the random stream where the first one stopped, so it shuffles with
    // other values.
    Animation* second = AnimationMan::randomAnimationByName(sheet);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // A shuffled animation is not stored under the sheet name; if it were, later calls for the
    // ordered one would get a random order.
    EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation(sheet), nullptr);
    EXPECT_NE(frameNumbers(first), frameNumbers(second));
    std::vector<int> sorted = frameNumbers(first);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));  // a permutation
    EXPECT_FLOAT_EQ(first->getDelayPerUnit(), 0.2f);
    // The same random values give the same order.
    gRandomState = 7;
    // Setting the state back to 7 replays the values used for the first animation, so the shuffle
    // depends on nothing but the random source and the sheet.
    EXPECT_EQ(frameNumbers(AnimationMan::randomAnimationByName(sheet)), frameNumbers(first));
}

TEST_F(AnimationManTest, EveryOrderOfThreeFramesIsEquallyLikely) {
    const std::string sheet = writeSheet("three.plist", 3, "t");
    ScopedRandomSource random(&seededRandom);
    // The fixed seed makes the counts below the same on each run, so the bounds can't fail by
    // chance.
    gRandomState = 2463534242u;
    std::map<std::vector<int>, int> seen;
    const int kRuns = 6000;
    for (int i = 0; i < kRuns; ++i) {
        ++seen[frameNumbers(AnimationMan::randomAnimationByName(sheet))];
        // No frame loop runs here to empty the pool, so without this the autoreleased animations
        // of all 6000 rounds would pile up.
        engine::AutoreleasePool::getInstance()->clear();
    }
    // 1000 expected for each of the six orders; a biased shuffle is off by about 110.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& order : seen) {
        // The standard deviation of a count is about 29, so 80 either way leaves room for chance.
        // Swapping each of three places with any of the three gives 27 outcomes, so an order would
        // get 4/27 or 5/27 of the runs, 889 or 1111, and fall outside.
        EXPECT_GT(order.second, 920);
        EXPECT_LT(order.second, 1080);
    }
}

TEST_F(AnimationManTest, ShippedSparkleSheetHasEightFramesOfAQuarterSecond) {
    engine::FileUtils::getInstance()->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
    Animation* animation = AnimationMan::animationByName("common/anim/sparkle.plist");
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->getFrameCount(), 8u);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.25f);
    // The frames must lie side by side in play order, at 0, 64 and so on to 448; eight widths of
    // 64 fill the 512-pixel picture.
    float x = 0;
    for (const auto& frame : animation->getFrames()) {
        EXPECT_EQ(frame->getRect().origin.x, x);
        EXPECT_EQ(frame->getRect().size.width, 64);
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 512);
        x += 64;
    }
    EXPECT_TRUE(gWarnings.empty());
}

TEST_F(AnimationManTest, MissingOrMalformedSheetGivesNoAnimationAndALogLine) {
    // Each sheet breaks off at a different point: no property list at all, no frames entry, frames
    // of the wrong type, no frame to divide the two seconds by, and no picture named.
    // "absent.plist" is never written.
    dir_.write("garbage.plist", "not a property list");
    dir_.write("noframes.plist", "<plist><dict><key>other</key><dict/></dict></plist>");
    dir_.write("framesarray.plist", "<plist><dict><key>frames</key><array/></dict></plist>");
    dir_.write("empty.plist", "<plist><dict><key>frames</key><dict/></dict></plist>");
    dir_.write("nopicture.plist",
               "<plist><dict><key>frames</key><dict><key>a</key><dict><key>frame</key>"
               "<string>{{0,0},{4,4}}</string></dict></dict></dict></plist>");
    for (const char* sheet : {"absent.plist", "garbage.plist", "noframes.plist",
                              "framesarray.plist", "empty.plist", "nopicture.plist"}) {
        SCOPED_TRACE(sheet);
        // Cleared for each sheet, so a warning about one can't count for the next.
        gWarnings.clear();
        EXPECT_EQ(AnimationMan::animationByName(sheet), nullptr);
        EXPECT_EQ(AnimationMan::randomAnimationByName(sheet), nullptr);
        // A failed load must leave nothing under the name, or a later call would be answered from
        // the cache.
        EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation(sheet), nullptr);
        EXPECT_FALSE(gWarnings.empty());
    }
}

}  // namespace
