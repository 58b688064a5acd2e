// Colour layers fill exactly their rectangle, whatever their anchor, and blend by opacity.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/scene/LayerColor.h"

namespace rendertest {
namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Vec2;

class LayerColorTest : public RenderFixture {};

// The expected box is worked out from position and size alone, so the case with a centred anchor
// passes only if the anchor does not shift the layer.
TEST_F(LayerColorTest, FillsExactlyItsRectangle) {
    struct Case {
        float x, y, width, height;
        Vec2 anchor;
    } cases[] = {
        {0, 0, 100, 80, Vec2(0, 0)},   // the whole frame
        {10, 20, 30, 15, Vec2(0, 0)},  // position is the bottom-left corner
        {10, 20, 30, 15, Vec2(0.5f, 0.5f)},
        {95, 75, 20, 20, Vec2(0, 0)},  // partly off screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), c.width, c.height);
        layer->setAnchorPoint(c.anchor);
        layer->setPosition(Vec2(c.x, c.y));
        const engine::Image frame = renderFrame(layer);
        // The upper edges are exclusive and cut off at the frame: the last case runs from 95 to
        // 115 across, so its box ends at 100.
        const PixelBox expected{static_cast<int>(c.x), static_cast<int>(c.y),
                                std::min(kWidth, static_cast<int>(c.x + c.width)),
                                std::min(kHeight, static_cast<int>(c.y + c.height))};
        EXPECT_EQ(litBox(frame), expected);
        EXPECT_TRUE(colorNear(pixelAt(frame, expected.x0, expected.y0), {255, 0, 0, 255}));
    }
}

TEST_F(LayerColorTest, OpacityBlendsOverWhatIsBelow) {
    LayerColor* below = LayerColor::create(Color4B(0, 0, 255, 255), 100, 80);
    LayerColor* above = LayerColor::create(Color4B(255, 0, 0, 128), 50, 80);
    // The child is drawn after its parent and covers only the left half, so x = 25 shows the blend
    // and x = 75 the plain blue.
    below->addChild(above);
    const engine::Image frame = renderFrame(below);
    // Opacity 128 is 128/255, about 0.502: red gives 255 x 0.502 = 128 and the blue below keeps
    // 255 x 0.498 = 127.
    EXPECT_TRUE(colorNear(pixelAt(frame, 25, 40), {128, 0, 127, 255}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 75, 40), {0, 0, 255, 255}));
}

// Nothing is rendered here; the values are read straight back from the node.
TEST_F(LayerColorTest, ColorAndOpacityComeFromTheColor4B) {
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 40), 5, 5);
    EXPECT_EQ(layer->getOpacity(), 40);
    EXPECT_EQ(layer->getColor().g, 20);
    EXPECT_EQ(layer->getContentSize().width, 5);
}

}  // namespace
}  // namespace rendertest
