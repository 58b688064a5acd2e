// The play-scene fixture over a real off-screen GLES2 context: the view is made ready and
// swaps through the context, so frames draw real pixels that tests read back. Subclasses
// that change the surface size pass it to openContext before the scene starts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "puzzle/PlaySceneFixture.h"

namespace playtest {

class RenderedPlaySceneFixture : public PlaySceneFixture {
protected:
    void SetUp() override {
        PlaySceneFixture::SetUp();
        openContext(static_cast<int>(kFrameWidth), static_cast<int>(kFrameHeight));
    }
    void TearDown() override {
        PlaySceneFixture::TearDown();
        view.setContextReady(false);
        engine::TextureCache::getInstance()->removeAllTextures();
        context.reset();
    }

    // Replaces the context with one of the given surface size and makes the view draw on it.
    void openContext(int width, int height) {
        context.reset();
        std::string error;
        context = engine::EglOffscreenContext::create(width, height, &error);
        ASSERT_TRUE(context) << "EGL could not make a GLES2 context: " << error;
        engine::GLStateCache::invalidate();
        engine::Renderer::setGLDefaultValues();
        engine::ShaderCache::getInstance()->reloadDefaultShaders();
        view.setContextReady(true);
        view.setSwapBuffersHook([this] { context->swapBuffers(); });
    }

    std::unique_ptr<engine::EglOffscreenContext> context;
};

}  // namespace playtest
