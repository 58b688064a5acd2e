// The natives of wordsearch.jvmtest.BufferQueue, built only into the frame test's copy of
// the game library: a phone's buffer queue played with framebuffers in the render
// thread's context. Three buffers go round; a swap hands the one drawn to the display
// (its picture is what the screen shows) and the oldest back to the renderer. Its
// contents are then lost (filled with a colour of noise, as a driver that keeps nothing
// leaves them), or, on a queue with buffer age, kept as they were, its age the swaps since
// it was drawn: what the library asks of EGL on a phone, told here through the view.
#include <jni.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Image.h"

namespace {

constexpr int kBuffers = 3;

struct Queue {
    int width = 0;
    int height = 0;
    bool keepsContents = false;
    std::array<GLuint, kBuffers> framebuffers{};
    std::array<GLuint, kBuffers> colours{};
    std::array<int, kBuffers> drawnAtSwap{};  // the swap that showed it, 0 never
    GLuint scratch = 0;
    GLuint scratchColour = 0;
    int back = 0;
    int front = -1;
    int swaps = 0;
    std::mt19937 noise{20270104};
};

Queue g_queue;

bool makeFramebuffer(GLuint* framebuffer, GLuint* colour) {
    glGenFramebuffers(1, framebuffer);
    glGenRenderbuffers(1, colour);
    glBindRenderbuffer(GL_RENDERBUFFER, *colour);
    constexpr GLenum kRgba8Oes = 0x8058;
    glRenderbufferStorage(GL_RENDERBUFFER, kRgba8Oes, g_queue.width, g_queue.height);
    glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *colour);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// What a buffer the renderer gets holds when its contents are lost: not black, not the
// last frame, but whatever the driver left (a colour drawn at random).
void scramble() {
    std::uniform_real_distribution<float> level(0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(level(g_queue.noise), level(g_queue.noise), level(g_queue.noise), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

jintArray pixelsOf(JNIEnv* env, GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    engine::Image image;
    const bool read = engine::FrameCapture::readPixels(0, 0, g_queue.width, g_queue.height, &image);
    glBindFramebuffer(GL_FRAMEBUFFER, g_queue.framebuffers[g_queue.back]);
    if (!read) return nullptr;
    std::vector<jint> pixels(static_cast<size_t>(g_queue.width) * g_queue.height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        pixels[i] = static_cast<jint>((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
    }
    jintArray array = env->NewIntArray(static_cast<jsize>(pixels.size()));
    if (array) env->SetIntArrayRegion(array, 0, static_cast<jsize>(pixels.size()), pixels.data());
    return array;
}

}  // namespace

extern "C" {

// Makes the queue in the context current on this thread and binds its first back buffer.
JNIEXPORT jboolean JNICALL Java_wordsearch_jvmtest_BufferQueue_open(JNIEnv*, jclass, jint width,
                                                                    jint height,
                                                                    jboolean keepsContents) {
    g_queue = Queue();
    g_queue.width = width;
    g_queue.height = height;
    g_queue.keepsContents = keepsContents == JNI_TRUE;
    for (int i = 0; i < kBuffers; ++i) {
        if (!makeFramebuffer(&g_queue.framebuffers[i], &g_queue.colours[i])) return JNI_FALSE;
        scramble();
    }
    if (!makeFramebuffer(&g_queue.scratch, &g_queue.scratchColour)) return JNI_FALSE;
    glBindFramebuffer(GL_FRAMEBUFFER, g_queue.framebuffers[0]);
    // What EGL_EXT_buffer_age says of the back buffer on a phone: 0 when lost.
    engine::GLView::getInstance()->setBackBufferAgeSource([] {
        const int drawn = g_queue.drawnAtSwap[g_queue.back];
        return g_queue.keepsContents && drawn > 0 ? g_queue.swaps + 1 - drawn : 0;
    });
    return JNI_TRUE;
}

// eglSwapBuffers: the back buffer is shown, the oldest comes back.
JNIEXPORT void JNICALL Java_wordsearch_jvmtest_BufferQueue_swap(JNIEnv*, jclass) {
    ++g_queue.swaps;
    g_queue.drawnAtSwap[g_queue.back] = g_queue.swaps;
    g_queue.front = g_queue.back;
    g_queue.back = (g_queue.back + 1) % kBuffers;
    glBindFramebuffer(GL_FRAMEBUFFER, g_queue.framebuffers[g_queue.back]);
    if (!g_queue.keepsContents) scramble();
}

// What the display shows: the buffer swapped last, top row first, 0xRRGGBB each.
JNIEXPORT jintArray JNICALL Java_wordsearch_jvmtest_BufferQueue_shown(JNIEnv* env, jclass) {
    return g_queue.front < 0 ? nullptr : pixelsOf(env, g_queue.framebuffers[g_queue.front]);
}

// The picture the library means now: the running scene drawn whole, apart from the queue.
JNIEXPORT jintArray JNICALL Java_wordsearch_jvmtest_BufferQueue_meant(JNIEnv* env, jclass) {
    glBindFramebuffer(GL_FRAMEBUFFER, g_queue.scratch);
    engine::Director::getInstance()->paintWholeNow();
    return pixelsOf(env, g_queue.scratch);
}

// Whether the library drew its last frame whole (else it painted what changed).
JNIEXPORT jboolean JNICALL Java_wordsearch_jvmtest_BufferQueue_lastFrameWhole(JNIEnv*, jclass) {
    return engine::Director::getInstance()->wasLastFrameWhole() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_wordsearch_jvmtest_BufferQueue_close(JNIEnv*, jclass) {
    engine::GLView::getInstance()->setBackBufferAgeSource(nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(kBuffers, g_queue.framebuffers.data());
    glDeleteRenderbuffers(kBuffers, g_queue.colours.data());
    glDeleteFramebuffers(1, &g_queue.scratch);
    glDeleteRenderbuffers(1, &g_queue.scratchColour);
    g_queue = Queue();
}

}  // extern "C"
