// After the GL context is lost and a new one made, the recovery steps (invalidate the
// state cache, reload shaders, re-initialise primitive drawing, reload textures, post
// "event_come_to_foreground") let the same scene draw the same pixels again.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/render/FontLookup.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::Vec2;

using ContextLossTest = RenderFixture;

TEST_F(ContextLossTest, SceneDrawsTheSamePixelsInTheNewContext) {
    engine::FontconfigFontLookup::install();
    engine::Image picture(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = picture.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 16);
            p[2] = 200;
            p[3] = 255;
        }
    }
    engine::Node* root = engine::Node::create();
    engine::Sprite* sprite = engine::Sprite::create(writePicture("gradient.png", picture));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Vec2(20, 20));
    root->addChild(sprite);
    engine::DrawNode* line = engine::DrawNode::create();
    line->drawSegment(Vec2(40, 60), Vec2(90, 60), 6, engine::Color4F(1, 0.5f, 0, 1));
    root->addChild(line);
    engine::LabelTTF* label = engine::LabelTTF::create("Lost", "Helvetica-Bold", 18);
    label->setPosition(Vec2(65, 25));
    root->addChild(label);

    const engine::Image before = renderFrame(root);
    ASSERT_FALSE(litBox(before).empty());

    replaceContext();
    recoverLikeTheApplication();
    const engine::Image after = renderFrame(root);
    EXPECT_EQ(after.rgba, before.rgba);
    engine::setFontLookup(nullptr);
}

TEST_F(ContextLossTest, WithoutTextureReloadANewContextHasNoPicture) {
    // Shows the test above can fail: the old texture name means nothing in the new
    // context until the texture is uploaded again.
    engine::Sprite* sprite =
        engine::Sprite::create(writeSolidPicture("white.png", 10, 10, {255, 255, 255, 255}));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Vec2(50, 40));
    ASSERT_FALSE(litBox(renderFrame(sprite)).empty());
    engine::Texture2D* texture = sprite->getTexture();
    const GLuint oldName = texture->getName();
    replaceContext();
    EXPECT_EQ(glIsTexture(oldName), GL_FALSE);
    recoverLikeTheApplication();
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(glIsTexture(texture->getName()), GL_TRUE);
    EXPECT_FALSE(litBox(renderFrame(sprite)).empty());
}

}  // namespace
}  // namespace rendertest
