// The render tests' EGL context, frame drawing and PNG fixtures.
#include "RenderFixture.h"

#include <cstdlib>
#include <ostream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"

namespace rendertest {

using engine::Image;

// Gives each render test its own off-screen GLES2 context, draws a node tree into it through one
// renderer and hands the frame back as an image. A test writes its PNG pictures, builds nodes from
// them, calls renderFrame and examines the result with pixelAt, isLit and litBox, which count rows
// from the bottom. TearDown undoes SetUp in reverse, with the context dropped last. Replacing the
// context and recovering from the loss are separate calls, so a test can act between them.
std::ostream& operator<<(std::ostream& out, const PixelBox& box) {
    return out << "[" << box.x0 << ".." << box.x1 << ") x [" << box.y0 << ".." << box.y1 << ")";
}

void RenderFixture::SetUp() {
    std::string error;
    context_ = engine::EglOffscreenContext::create(kWidth, kHeight, &error);
    // A render test without GL proves nothing: fail, never skip.
    ASSERT_TRUE(context_) << "EGL could not make a GLES2 context: " << error;
    // Every test has a fresh context; the process-wide GL caches must not trust old state.
    engine::GLStateCache::invalidate();
    // Set after the invalidation, so that no value remembered from an earlier context can pass for
    // one already set here.
    engine::Renderer::setGLDefaultValues();
    ASSERT_FALSE(fixtureDir_.path().empty());
}

void RenderFixture::TearDown() {
    // The nodes a test made by factory are autoreleased; no director drains the pool here.
    engine::AutoreleasePool::getInstance()->clear();
    // Nodes are released first, then the cached textures, and the context last, because GL names
    // can be deleted only while their context is current.
    engine::TextureCache::getInstance()->removeAllTextures();
    context_.reset();
}

// Unlike SetUp, this leaves the GL caches and defaults alone, so the caller must run the recovery
// before it draws with them.
void RenderFixture::replaceContext() {
    context_.reset();
    std::string error;
    context_ = engine::EglOffscreenContext::create(kWidth, kHeight, &error);
    ASSERT_TRUE(context_) << "EGL could not make a second GLES2 context: " << error;
}

void RenderFixture::recoverLikeTheApplication() {
    engine::GLStateCache::invalidate();
    engine::ShaderCache::getInstance()->reloadDefaultShaders();
    engine::DrawPrimitives::init();
    engine::TextureCache::getInstance()->reloadAllTextures();
    // Posted only after shaders and textures are reloaded, so an observer that rebuilds its own GL
    // objects finds both ready.
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground",
                                                                nullptr);
    engine::Renderer::setGLDefaultValues();
}

Image RenderFixture::renderFrame(engine::Node* root) {
    return renderFrame(root, engine::Size(kWidth, kHeight));
}

Image RenderFixture::renderFrame(engine::Node* root, const engine::Size& designSize) {
    renderer_.beginFrame(engine::Rect(0, 0, kWidth, kHeight), designSize);
    // A null root is allowed and gives a frame holding nothing but the clear colour.
    if (root) root->visit(renderer_, engine::AffineTransform::identity());
    renderer_.endFrame();
    Image frame;
    // EXPECT, not ASSERT: gtest's fatal assertions return without a value, so they compile only in
    // void functions.
    EXPECT_TRUE(engine::FrameCapture::readPixels(0, 0, kWidth, kHeight, &frame));
    return frame;
}

std::string RenderFixture::writePicture(const std::string& name, const Image& picture) {
    const std::string path = fixtureDir_ / name;
    std::string error;
    EXPECT_TRUE(picture.savePngFile(path, &error)) << error;
    return path;
}

std::string RenderFixture::writeSolidPicture(const std::string& name, int width, int height,
                                             Rgba color) {
    Image picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.pixel(x, y);
            // Channels must lie in 0..255; the cast would wrap 256 to 0.
            p[0] = static_cast<uint8_t>(color.r);
            p[1] = static_cast<uint8_t>(color.g);
            p[2] = static_cast<uint8_t>(color.b);
            p[3] = static_cast<uint8_t>(color.a);
        }
    }
    return writePicture(name, picture);
}

Rgba RenderFixture::pixelAt(const Image& frame, int x, int yUp) {
    // Image rows run from the top, so in an 80-row frame yUp 0 reads row 79 and yUp 79 reads row
    // 0.
    const uint8_t* p = frame.pixel(x, frame.height - 1 - yUp);
    return Rgba{p[0], p[1], p[2], p[3]};
}

bool RenderFixture::isLit(const Image& frame, int x, int yUp) {
    const Rgba p = pixelAt(frame, x, yUp);
    // Rounding up to 8 still counts as black, and alpha is ignored, so an opaque black pixel is
    // not lit.
    return p.r > 8 || p.g > 8 || p.b > 8;
}

PixelBox RenderFixture::litBox(const Image& frame) {
    // Starts inside out, so the first lit pixel sets all four edges.
    PixelBox box{frame.width, frame.height, 0, 0};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (!isLit(frame, x, y)) continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    }
    // One lit pixel makes x1 at least 1, so 0 means none was found; the inside-out box is then
    // swapped for the zero box that tests compare with.
    return box.x1 == 0 ? PixelBox{} : box;
}

::testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected, int tolerance) {
    // Alpha is not compared. With the default tolerance of 3, an expected 128 accepts 125 to 131.
    const bool near = std::abs(actual.r - expected.r) <= tolerance &&
                      std::abs(actual.g - expected.g) <= tolerance &&
                      std::abs(actual.b - expected.b) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
           << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

}  // namespace rendertest
