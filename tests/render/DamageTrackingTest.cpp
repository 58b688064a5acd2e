// Frames that paint only what changed, on a real off-screen context. After a frame the
// test paints the whole framebuffer magenta behind the director's back and tells it the
// buffer still holds that frame: whatever the next frame paints is then not magenta, so
// what it painted is seen pixel for pixel, and checked against the same scene drawn whole.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/GLView.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/render/FrameCapture.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace rendertest {
namespace {

using engine::Color4B;
using engine::Director;
using engine::GLView;
using engine::Image;
using engine::LayerColor;
using engine::Rect;
using engine::Vec2;

// y grows upward, as GL has it.
bool isMagenta(const Image& frame, int x, int y) {
    // Image rows run from the top down, so GL row y is row kHeight - 1 - y of the data. In the 100
    // x 80 frame the pixel (0, 0) is thus at byte 79 * 100 * 4 = 31600. Alpha is left out of the
    // comparison.
    const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
    return frame.rgba[i] == 255 && frame.rgba[i + 1] == 0 && frame.rgba[i + 2] == 255;
}

// Holds a small scene on the shared director and view: an opaque background, a label and a square,
// none of them magenta. SetUp ends with one whole frame, which gives the tests a finished picture
// to change. A test then makes a change through frameOverMagenta(), looks at which pixels lost
// their magenta, and compares those with wholeFrame().
class DamageTrackingTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        engine::FontconfigFontLookup::install();
        view_ = GLView::getInstance();
        view_->setFrameSize(kWidth, kHeight);
        view_->setDesignResolutionSize(0, 0, engine::ResolutionPolicy::ShowAll);
        view_->setSwapBehaviour({false, false});
        // The lambda reads age_ whenever it is asked, so a test changes the reported age by
        // assigning the member. It captures this, while the view is a shared instance that
        // outlives the fixture, hence the reset in TearDown.
        view_->setBackBufferAgeSource([this] { return age_; });
        view_->setContextReady(true);
        Director::getInstance()->setOpenGLView(view_);

        scene_ = engine::Scene::create();
        // Created without a size, the layer fills the window. Being opaque, it leaves no magenta
        // showing through wherever a frame paints.
        scene_->addChild(LayerColor::create(Color4B(40, 80, 120, 255)));
        label_ = engine::LabelTTF::create("00:01", "Helvetica-Bold", 16);
        label_->setPosition(Vec2(30, 60));
        scene_->addChild(label_);
        square_ = LayerColor::create(Color4B(250, 200, 0, 255), 10, 10);
        square_->setPosition(Vec2(5, 5));
        scene_->addChild(square_);
        Director::getInstance()->runWithScene(scene_);
        // The first frame has nothing to build on and must be whole. If it were skipped, the first
        // frame of a test would be whole as well and would say nothing about tracking.
        ASSERT_TRUE(Director::getInstance()->mainLoop());
        ASSERT_TRUE(Director::getInstance()->wasLastFrameWhole());
    }
    void TearDown() override {
        // View and director are put back before the base fixture is torn down, and the age source
        // goes first because it points into this object.
        view_->setBackBufferAgeSource(nullptr);
        view_->setContextReady(false);
        view_->setSwapBehaviour({});
        Director::getInstance()->reset();
        RenderFixture::TearDown();
    }

    static Image readBack() {
        Image frame;
        EXPECT_TRUE(engine::FrameCapture::readPixels(0, 0, kWidth, kHeight, &frame));
        return frame;
    }
    // Paints the framebuffer magenta, then runs a frame after change().
    Image frameOverMagenta(const std::function<void()>& change) {
        // glClear obeys the scissor test. A clip left on by the last frame would keep part of the
        // buffer from turning magenta, and that part would later count as painted.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        change();
        // Kept apart from the picture because the two can disagree: depending on the swap
        // behaviour, the loop can report a frame although no pixel was painted.
        drew_ = Director::getInstance()->mainLoop();
        return readBack();
    }
    // The same scene drawn whole, for what the painted pixels must be.
    Image wholeFrame() {
        // This runs a further frame over the same framebuffer and replaces what
        // wasLastFrameWhole() reports. The partial picture, and whatever is asked about that
        // frame, must therefore be read before this is called.
        Director::getInstance()->setNeedsRedraw();
        EXPECT_TRUE(Director::getInstance()->mainLoop());
        return readBack();
    }
    // The box of the pixels the frame painted (not magenta).
    static PixelBox paintedBox(const Image& frame) {
        // The box starts inside out, so the first painted pixel sets all four sides. The upper
        // sides are exclusive: a lone pixel at (9, 9) gives {9, 9, 10, 10}. With nothing painted
        // x1 stays 0, below x0, and the empty box is returned.
        PixelBox box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (isMagenta(frame, x, y)) continue;
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
        }
        return box.x1 > box.x0 ? box : PixelBox{};
    }
    static int magentaCount(const Image& frame) {
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) count += isMagenta(frame, x, y) ? 1 : 0;
        }
        return count;
    }
    // Every painted pixel is the whole frame's.
    static void expectPaintedAsWhole(const Image& partial, const Image& whole) {
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (isMagenta(partial, x, y)) continue;
                const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                // Counts channels, not pixels, alpha included: one wrong pixel can add up to 4. A
                // single total keeps a bad frame from printing thousands of failures.
                for (int c = 0; c < 4; ++c) differing += partial.rgba[i + c] != whole.rgba[i + c];
            }
        }
        EXPECT_EQ(differing, 0) << "channels painted unlike the whole frame";
    }
    static bool inside(const PixelBox& inner, const PixelBox& outer) {
        return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
               inner.y1 <= outer.y1;
    }
    // A node's rectangle in pixels (world points are pixels here), grown by the margin
    // the damage keeps round what a node draws and one pixel of rounding.
    static PixelBox grownBox(const Rect& r) {
        const int m = 3;
        // The casts drop the fraction, which rounds the lower sides down for coordinates in the
        // frame. The upper sides get 1 more to make up for it. The square from 5 to 15 becomes 2
        // to 19 on both axes.
        return PixelBox{static_cast<int>(r.getMinX()) - m, static_cast<int>(r.getMinY()) - m,
                        static_cast<int>(r.getMaxX()) + 1 + m,
                        static_cast<int>(r.getMaxY()) + 1 + m};
    }

    GLView* view_ = nullptr;
    // Borrowed pointers: the label and the square are children of the scene, which the director
    // runs until TearDown resets it.
    engine::Scene* scene_ = nullptr;
    engine::LabelTTF* label_ = nullptr;
    LayerColor* square_ = nullptr;
    // How many swaps ago the buffer's content was drawn: 1 is the previous frame, 0 means unknown.
    int age_ = 1;
    bool drew_ = false;
};

TEST_F(DamageTrackingTest, ALabelWhoseTextChangesRepaintsOnlyItsRectangle) {
    const Image partial = frameOverMagenta([this] { label_->setString("00:02"); });
    EXPECT_TRUE(drew_);
    EXPECT_FALSE(Director::getInstance()->wasLastFrameWhole());
    const PixelBox painted = paintedBox(partial);
    ASSERT_FALSE(painted.empty());
    // Taken after the change, so this is the new text's box. The check below relies on the old
    // text's box fitting into it once grown by the margin.
    const Rect labelRect = label_->getBoundingBox();
    EXPECT_TRUE(inside(painted, grownBox(labelRect)))
        << "painted " << painted << " for a label at " << grownBox(labelRect);
    // All of the label's box is painted (its glyphs, old and new, lie in it).
    const PixelBox labelBox{
        static_cast<int>(labelRect.getMinX()) + 1, static_cast<int>(labelRect.getMinY()) + 1,
        static_cast<int>(labelRect.getMaxX()) - 1, static_cast<int>(labelRect.getMaxY()) - 1};
    // The label's box was shrunk by a pixel on each side, so that rounding at its edges cannot
    // fail this direction of the check.
    EXPECT_TRUE(inside(labelBox, painted)) << painted;
    expectPaintedAsWhole(partial, wholeFrame());
}

TEST_F(DamageTrackingTest, AMovedNodeRepaintsWhereItWasAndWhereItIs) {
    const Image partial = frameOverMagenta([this] { square_->setPosition(Vec2(80, 40)); });
    EXPECT_FALSE(isMagenta(partial, 9, 9)) << "its old place";
    EXPECT_FALSE(isMagenta(partial, 85, 45)) << "its new place";
    // This point lies in the rectangle that spans both places, so it would be painted if the two
    // were merged into one.
    EXPECT_TRUE(isMagenta(partial, 45, 25)) << "between them nothing";
    EXPECT_TRUE(isMagenta(partial, 40, 65)) << "nor at the label";
    // More than 6000 of the 8000 pixels must be left alone. One rectangle round both places, 85 x
    // 45, would paint 3825 and leave just 4175.
    EXPECT_GT(magentaCount(partial), kWidth * kHeight * 3 / 4);
    expectPaintedAsWhole(partial, wholeFrame());
}

TEST_F(DamageTrackingTest, ANodeRemovedOrHiddenRepaintsWhereItWas) {
    struct Case {
        const char* name;
        std::function<void(engine::Node*)> change;
    };
    // The first two changes take the node off the screen, the last two keep it there with other
    // pixels. The faded one is blended, so its place must be repainted from the background up, or
    // the colours would differ from the whole frame's.
    const Case cases[] = {
        {"removed", [](engine::Node* node) { node->removeFromParent(); }},
        {"hidden", [](engine::Node* node) { node->setVisible(false); }},
        {"faded", [](engine::Node* node) { node->setOpacity(100); }},
        {"recoloured", [](engine::Node* node) { node->setColor(engine::Color3B(0, 0, 255)); }},
    };
    for (const Case& c : cases) {
        // Held: the removed case frees it otherwise.
        const engine::RefPtr<LayerColor> extra =
            LayerColor::create(Color4B(255, 255, 255, 255), 8, 8);
        extra->setPosition(Vec2(60, 10));
        scene_->addChild(extra.get());
        // Puts the new node on screen first. Otherwise its arrival would be part of the measured
        // frame, and its place would be painted whatever the change did.
        Director::getInstance()->mainLoop();
        const Image partial = frameOverMagenta([&] { c.change(extra.get()); });
        EXPECT_FALSE(isMagenta(partial, 64, 14)) << c.name;
        EXPECT_TRUE(isMagenta(partial, 9, 9)) << c.name << ": the square did not change";
        expectPaintedAsWhole(partial, wholeFrame());
        extra->removeFromParent();
        // Draws the node's removal away, so the next case starts with no change pending.
        Director::getInstance()->mainLoop();
    }
}

TEST_F(DamageTrackingTest, ALostContextOrAnUnknownBufferRepaintsEverything) {
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    // Each case takes away something a partial frame depends on: knowing what the buffer holds,
    // having the changes since then on record, or still having the same context or surface.
    const Case cases[] = {
        {"unknown age", [this] { age_ = 0; }},
        {"age past what is remembered", [this] { age_ = 9; }},
        {"a new context",
         [this] {
             replaceContext();
             recoverLikeTheApplication();
             Director::getInstance()->setGLDefaultValues();
         }},
        {"a new surface size", [this] { view_->setFrameSize(kWidth, kHeight - 1); }},
    };
    for (const Case& c : cases) {
        // Undoes what the previous case set and draws a frame in that state, so that a whole frame
        // further down is due to this case alone.
        age_ = 1;
        view_->setFrameSize(kWidth, kHeight);
        Director::getInstance()->mainLoop();
        // Must come before the magenta is painted: a replaced context has a new framebuffer, and
        // the paint has to land in that one.
        c.before();
        // The label's text is a small change on purpose: with tracking in force it would repaint
        // the label's rectangle and leave the rest magenta.
        const Image frame = frameOverMagenta([this] { label_->setString("00:03"); });
        EXPECT_TRUE(Director::getInstance()->wasLastFrameWhole()) << c.name;
        EXPECT_EQ(magentaCount(frame), 0) << c.name;
        // Puts the old text back so that setting "00:03" is a change again in the next case.
        label_->setString("00:01");
    }
}

TEST_F(DamageTrackingTest, AnOlderBufferGetsTheChangesOfTheFramesSinceToo) {
    // Swaps A (the label changes) and B (the square moves). A buffer two swaps old holds
    // the picture before B, so a frame with nothing new repaints B's change only; four
    // swaps back (before A) it repaints A's too.
    view_->setSwapBehaviour({true, false});
    Director::getInstance()->mainLoop();  // whole: the behaviour changed
    label_->setString("00:02");
    Director::getInstance()->mainLoop();
    square_->setPosition(Vec2(80, 40));
    Director::getInstance()->mainLoop();
    // The last swaps were the whole frame, A, then B. Age 1 would be B's picture, age 2 is A's:
    // the label is up to date there, but the square is still at its old place.
    age_ = 2;
    const Image frame = frameOverMagenta([] {});
    EXPECT_TRUE(drew_) << "a host that swaps every frame is told its buffer is whole";
    EXPECT_FALSE(Director::getInstance()->wasLastFrameWhole());
    EXPECT_FALSE(isMagenta(frame, 9, 9));
    EXPECT_FALSE(isMagenta(frame, 85, 45));
    EXPECT_TRUE(isMagenta(frame, 40, 65)) << "the label changed a swap earlier";
    // The empty frame just drawn counts as a swap too. Going back from here: that frame, B, A, and
    // fourth the whole frame with the old label and the old square.
    age_ = 4;
    const Image older = frameOverMagenta([] {});
    EXPECT_FALSE(Director::getInstance()->wasLastFrameWhole());
    EXPECT_FALSE(isMagenta(older, 40, 65)) << "four swaps back: the label too";
    EXPECT_FALSE(isMagenta(older, 85, 45));
    // The point lies between the changed places, within a rectangle round all three, so the older
    // changes are kept as separate areas as well.
    EXPECT_TRUE(isMagenta(older, 60, 20)) << "and nothing else";
    expectPaintedAsWhole(older, wholeFrame());
}

TEST_F(DamageTrackingTest, NothingChangedPaintsNothing) {
    const unsigned swaps = view_->getSwapCount();
    const Image skipped = frameOverMagenta([] {});
    EXPECT_FALSE(drew_) << "a host that swaps only drawn frames is told nothing changed";
    EXPECT_EQ(view_->getSwapCount(), swaps);
    view_->setSwapBehaviour({true, false});
    Director::getInstance()->mainLoop();  // the new behaviour's first frame is whole
    const Image kept = frameOverMagenta([] {});
    EXPECT_TRUE(drew_) << "its buffer already holds the picture";
    // The skipped frame added no swap. The two since then, the whole one and the one that painted
    // nothing, added one each.
    EXPECT_EQ(view_->getSwapCount(), swaps + 2);
    EXPECT_EQ(magentaCount(kept), kWidth * kHeight) << "and nothing was painted";
}

TEST_F(DamageTrackingTest, ALongDiagonalLineRepaintsABandNotItsSquare) {
    engine::DrawNode* line = engine::DrawNode::create();
    scene_->addChild(line);
    // Draws the still empty node, so that the segment is the one change in the measured frame.
    Director::getInstance()->mainLoop();
    const Image frame = frameOverMagenta(
        [line] { line->drawSegment(Vec2(0, 0), Vec2(79, 79), 3, engine::Color4F(1, 1, 1, 1)); });
    EXPECT_FALSE(isMagenta(frame, 40, 40));
    // The point is 60 / sqrt(2), about 42 pixels, from the line's centre, against a half-width of
    // 3. A single bounding rectangle would include it.
    EXPECT_TRUE(isMagenta(frame, 70, 10)) << "a corner of its square, far from the line";
    EXPECT_TRUE(isMagenta(frame, 10, 70));
    expectPaintedAsWhole(frame, wholeFrame());
}

// Claims the whole world and counts its draws.
struct CountingNode : engine::Node {
    // With the whole world claimed, any damaged area touches this node. If it is not drawn in a
    // partial frame, that is because of the cover and not because it lies elsewhere.
    void addDrawnRects(const engine::AffineTransform&, std::vector<Rect>& out) override {
        out.push_back(Rect(0, 0, kWidth, kHeight));
    }
    // Paints nothing, so the node counts without altering the pictures being compared.
    void draw(engine::Renderer&, const engine::AffineTransform&) override { ++draws; }
    int draws = 0;
};

TEST_F(DamageTrackingTest, NothingIsDrawnUnderAnOpaqueCoverWhereItHidesIt) {
    auto* beneath = new CountingNode();
    beneath->init();
    beneath->autorelease();
    scene_->addChild(beneath);
    // Covers x from 40 to 90 and y from 10 to 60. The dot, 6 x 6 at (60, 30), is added later and
    // so drawn on top, well inside these edges.
    LayerColor* cover = LayerColor::create(Color4B(0, 120, 0, 255), 50, 50);
    cover->setPosition(Vec2(40, 10));
    scene_->addChild(cover);
    LayerColor* dot = LayerColor::create(Color4B(255, 255, 255, 255), 6, 6);
    dot->setPosition(Vec2(60, 30));
    scene_->addChild(dot);
    Director::getInstance()->mainLoop();
    Director::getInstance()->mainLoop();  // the cover has been drawn unclipped once

    beneath->draws = 0;
    const Image inside = frameOverMagenta([dot] { dot->setColor(engine::Color3B(0, 0, 255)); });
    EXPECT_FALSE(Director::getInstance()->wasLastFrameWhole());
    EXPECT_EQ(beneath->draws, 0) << "hidden under the cover where the frame paints";
    expectPaintedAsWhole(inside, wholeFrame());

    // Reset again because wholeFrame() draws the node too: the cover hides just part of the world
    // it claims.
    beneath->draws = 0;
    // The dot now spans x from 36 to 42, so 4 of its 6 columns stick out past the cover's left
    // edge at 40, where the node beneath can be seen.
    const Image across = frameOverMagenta([dot] { dot->setPosition(Vec2(36, 30)); });
    EXPECT_GT(beneath->draws, 0) << "the dot's old place is under the cover, its new one not";
    expectPaintedAsWhole(across, wholeFrame());

    beneath->draws = 0;
    cover->setOpacity(254);
    Director::getInstance()->mainLoop();
    Director::getInstance()->mainLoop();
    frameOverMagenta([dot] { dot->setPosition(Vec2(60, 30)); });
    EXPECT_GT(beneath->draws, 0) << "a cover that lets light through hides nothing";
}

TEST_F(DamageTrackingTest, TurnedOffEveryFrameIsWhole) {
    Director::getInstance()->setDamageTrackingEnabled(false);
    Director::getInstance()->mainLoop();
    const Image frame = frameOverMagenta([this] { label_->setString("00:02"); });
    // The same text change leaves most of the frame magenta while tracking is on, as the first
    // test shows. Here the pixels themselves are the proof that the frame was whole.
    EXPECT_EQ(magentaCount(frame), 0);
}

}  // namespace
}  // namespace rendertest
