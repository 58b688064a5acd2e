// Frame animations: their timing, the cache that shares them by name, and Animate
// stepping a sprite through the frames on the director's frames (no GL: textures upload
// at first draw).
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Animate.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace enginetest {
namespace {

using engine::Animation;
using engine::AnimationCache;
using engine::Rect;
using engine::SpriteFrame;

// Cuts a 40 x 10 texture into four 10 x 10 frames side by side, so a frame's index can be read
// back from the x of its rectangle. The scene is already running when a test body starts.
class AnimationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        texture_ = engine::RefPtr<engine::Texture2D>(new engine::Texture2D());
        texture_->release();  // the RefPtr holds the only reference
        // Four bytes for each RGBA pixel, 1600 in all.
        const std::vector<uint8_t> pixels(40 * 10 * 4, 255);
        ASSERT_TRUE(texture_->initWithData(pixels.data(), engine::Texture2D::PixelFormat::RGBA8888,
                                           40, 10));
        for (int i = 0; i < 4; ++i) {
            // held_ owns the frames while frames_ lists the same objects as raw pointers, the form
            // createWithSpriteFrames takes. Both keep the same order, so index i starts at x = 10
            // * i.
            held_.emplace_back(
                SpriteFrame::createWithTexture(texture_.get(), Rect(i * 10, 0, 10, 10)));
            frames_.push_back(held_.back().get());
        }
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
        // Brings the scene on stage and also empties the autorelease pool; from here on the frames
        // live through held_.
        frame();
    }
    void TearDown() override {
        // The cache is one shared instance, so entries left behind would show up in the next
        // test's counts and lookups.
        AnimationCache::getInstance()->removeAllAnimations();
        EngineFixture::TearDown();
    }

    // Which of the four frames the sprite shows (by its texture rectangle), or -1.
    static int shownFrame(engine::Sprite* sprite) {
        // The width check rejects a rectangle that is not one of the four. For the third frame x
        // is 20, and 20 / 10 gives index 2.
        const Rect& rect = sprite->getTextureRect();
        return rect.size.width == 10 ? static_cast<int>(rect.origin.x / 10) : -1;
    }

    engine::RefPtr<engine::Texture2D> texture_;
    std::vector<engine::RefPtr<SpriteFrame>> held_;  // outlive the frames' autorelease pool
    std::vector<SpriteFrame*> frames_;
    engine::Scene* scene_ = nullptr;
};

TEST_F(AnimationTest, DurationIsFramesTimesDelayTimesLoops) {
    Animation* once = Animation::createWithSpriteFrames(frames_, 0.25f);
    EXPECT_EQ(once->getFrameCount(), 4u);
    EXPECT_FLOAT_EQ(once->getDuration(), 1.0f);
    std::vector<SpriteFrame*> withGap = {frames_[0], nullptr, frames_[1]};
    // Two usable frames at 0.5 s, played three times, last 3.0 s. Counting the null entry would
    // give 4.5 s.
    Animation* thrice = Animation::createWithSpriteFrames(withGap, 0.5f, 3);
    EXPECT_EQ(thrice->getFrameCount(), 2u);  // the null entry is skipped
    EXPECT_FLOAT_EQ(thrice->getDuration(), 3.0f);
}

TEST_F(AnimationTest, CacheSharesAnAnimationByNameUntilRemoved) {
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* animation = Animation::createWithSpriteFrames(frames_, 0.1f);
    cache->addAnimation(animation, "walk");
    cache->addAnimation(nullptr, "walk");  // ignored: the stored one stays
    EXPECT_EQ(cache->getAnimation("walk"), animation);
    EXPECT_EQ(cache->getAnimation("run"), nullptr);
    // The count holds because no frame runs in this test, so the pool has not yet dropped its
    // reference.
    EXPECT_EQ(animation->getReferenceCount(), 2u);  // the pool's and the cache's
    Animation* other = Animation::createWithSpriteFrames(frames_, 0.2f);
    // Adding under a taken name replaces the entry and releases the old animation, whose count
    // falls from 2 to 1.
    cache->addAnimation(other, "walk");
    EXPECT_EQ(cache->getAnimation("walk"), other);
    EXPECT_EQ(animation->getReferenceCount(), 1u);
    cache->removeAnimation("walk");
    EXPECT_EQ(cache->getAnimation("walk"), nullptr);
    EXPECT_EQ(cache->getAnimationCount(), 0u);
}

TEST_F(AnimationTest, AnimateShowsEachFrameForItsDelayAndKeepsTheLast) {
    // The sprite starts on the last frame, so seeing frame 0 after one step proves that the
    // animation set it.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frames_[3]);
    scene_->addChild(sprite);
    sprite->runAction(engine::Animate::create(Animation::createWithSpriteFrames(frames_, 0.5f)));
    struct Step {
        int frames;  // director frames of 0.1 s before looking
        int shown;
    };
    // The looks fall at 0.1, 0.5, 1.0, 1.5 and 2.5 s. With 0.5 s a frame, a new frame is due
    // exactly at 0.5, 1.0 and 1.5 s, and the last look, past the 2.0 s total, still finds frame 3.
    const Step steps[] = {{1, 0}, {4, 1}, {5, 2}, {5, 3}, {10, 3}};
    int elapsed = 0;
    for (const Step& step : steps) {
        frames(step.frames, 0.1);
        elapsed += step.frames;
        EXPECT_EQ(shownFrame(sprite), step.shown) << "after " << elapsed << " frames";
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, LoopsReplayTheFramesAndTheOriginalFrameCanBeRestored) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frames_[2]);
    scene_->addChild(sprite);
    std::vector<SpriteFrame*> two = {frames_[0], frames_[1]};
    // Two frames of 0.5 s played twice take 2.0 s. The final true asks for the sprite's original
    // frame, index 2, to come back at the end.
    sprite->runAction(
        engine::Animate::create(Animation::createWithSpriteFrames(two, 0.5f, 2), true));
    frames(11, 0.1);  // 1.1 s: the second loop's first frame
    EXPECT_EQ(shownFrame(sprite), 0);
    // At 1.6 s the second loop is 0.6 s old, so its second frame shows.
    frames(5, 0.1);
    EXPECT_EQ(shownFrame(sprite), 1);
    frames(5, 0.1);  // past the end
    EXPECT_EQ(shownFrame(sprite), 2);
}

TEST_F(AnimationTest, AnimateNeedsAnAnimationAndLeavesOtherNodesAlone) {
    EXPECT_EQ(engine::Animate::create(nullptr), nullptr);
    engine::Node* node = engine::Node::create();
    scene_->addChild(node);
    // An animation without frames has no length, and a plain node has no frame to set; both
    // actions must still run out quietly.
    node->runAction(engine::Animate::create(Animation::createWithSpriteFrames({}, 0.1f)));
    node->runAction(engine::Animate::create(Animation::createWithSpriteFrames(frames_, 0.1f)));
    // One second covers the longer of the two actions, which lasts 4 * 0.1 = 0.4 s.
    frames(10, 0.1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace enginetest
