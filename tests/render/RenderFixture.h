// Shared set-up of the render tests: a real off-screen GLES2 context (Mesa), a renderer
// over a 100 x 80 point world, PNG fixtures written to a temporary directory, and pixel
// helpers that read the frame back in GL orientation (y grows upward).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "support/TempDir.h"

namespace engine {
class Node;
}

namespace rendertest {

constexpr int kWidth = 100;
constexpr int kHeight = 80;

struct Rgba {
    int r, g, b, a;
};

// The smallest pixel box holding every pixel that differs from the clear colour (black);
// empty (all zero) when nothing was drawn. x0/y0 inclusive, x1/y1 exclusive, y upward.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelBox& o) const {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};
std::ostream& operator<<(std::ostream& out, const PixelBox& box);

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Draws root as a whole frame (viewport = the context, world = 100 x 80 points unless
    // a design size is given) and reads it back.
    engine::Image renderFrame(engine::Node* root);
    engine::Image renderFrame(engine::Node* root, const engine::Size& designSize);

    // Writes an RGBA picture fixture (straight alpha) and returns its full path.
    std::string writePicture(const std::string& name, const engine::Image& picture);
    // A picture of the given size filled with one colour.
    std::string writeSolidPicture(const std::string& name, int width, int height, Rgba color);

    // Drops the context and makes a fresh one, as a host does after losing its surface.
    void replaceContext();
    // What the application does in a new context: invalidate the state cache, reload
    // shaders, re-initialise primitive drawing, reload textures, post
    // "event_come_to_foreground", set the GL defaults.
    static void recoverLikeTheApplication();

    static Rgba pixelAt(const engine::Image& frame, int x, int yUp);
    static PixelBox litBox(const engine::Image& frame);
    static bool isLit(const engine::Image& frame, int x, int yUp);

    std::unique_ptr<engine::EglOffscreenContext> context_;
    engine::Renderer renderer_;
    TempDir fixtureDir_;
};

// Within tolerance per channel (software rasterisers round differently from GPUs).
::testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected, int tolerance = 3);

}  // namespace rendertest
