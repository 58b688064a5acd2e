// The natives of the JVM game test's wordsearch.jvmtest.TestNatives, built only into the
// test's copy of the game library: a GL context made current on the calling thread (the
// Java render thread, as an Android renderer's thread has one), the picture read back,
// and what the test needs to know of the screen to play it as a player would (which
// screen runs, where a caption or picture is, the letters of the board and the words
// asked, drawn nodes that leave the surface). Locations are surface pixels from the top
// left, as the natives the test drives the game with take them.
#include <jni.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/JniStrings.h"
#include "puzzle/WordGameScene.h"
#include "runtime/Event.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Thread.h"
#include "scenes/WordGameFinishedScene.h"
#include "scenes/WordGameLobby.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "scenes/WordGameSetting.h"
#include "widgets/ModalLayer.h"

namespace {

std::unique_ptr<engine::EglOffscreenContext> g_context;
// A worker thread handing an event to the GL thread, as a download's worker does.
std::thread g_worker;
std::atomic<bool> g_workerDone{false};
// The frames' clock while a session runs on virtual time, seconds.
double g_virtualSeconds = 0;

engine::Scene* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

// A point of the running scene's world in surface pixels from the top left.
engine::Vec2 toSurfacePixels(const engine::Vec2& point) {
    const engine::Size world = engine::Director::getInstance()->getRunningSceneWorldSize();
    const engine::GLView* view = engine::GLView::getInstance();
    const engine::Rect viewport = view->viewPortForWorld(world);
    const float scale = viewport.size.width / world.width;
    return engine::Vec2(viewport.origin.x + point.x * scale,
                        view->getFrameSize().height - (viewport.origin.y + point.y * scale));
}

engine::Rect worldRect(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The first visible label showing the text, or sprite showing a picture whose path ends
// with it.
const engine::Node* findShown(const engine::Node* node, const std::string& what) {
    if (!node->isVisible()) return nullptr;
    if (auto* label = dynamic_cast<const engine::LabelTTF*>(node)) {
        if (label->getString() == what) return node;
    }
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        if (sprite->getTexture() && endsWith(sprite->getTexture()->getPath(), what)) return node;
    }
    for (const engine::Node* child : node->getChildren()) {
        if (const engine::Node* hit = findShown(child, what)) return hit;
    }
    return nullptr;
}

bool drawsItself(const engine::Node* node) {
    return dynamic_cast<const engine::Sprite*>(node) ||
           dynamic_cast<const engine::LabelTTF*>(node) ||
           dynamic_cast<const engine::LayerColor*>(node) ||
           dynamic_cast<const engine::MenuItem*>(node);
}

// Each visible node that draws and reaches past the surface, one line each. What a
// clipping node holds is cut to the clip, so only the clip itself is looked at.
void collectOffSurface(const engine::Node* node, float width, float height, std::string& out) {
    if (!node->isVisible()) return;
    if (drawsItself(node)) {
        const engine::Rect rect = worldRect(node);
        const engine::Vec2 a = toSurfacePixels(engine::Vec2(rect.getMinX(), rect.getMinY()));
        const engine::Vec2 b = toSurfacePixels(engine::Vec2(rect.getMaxX(), rect.getMaxY()));
        constexpr float kSlack = 1.0f;
        if (a.x < -kSlack || b.x > width + kSlack || b.y < -kSlack || a.y > height + kSlack) {
            std::ostringstream line;
            line << node->getDescription() << " from (" << a.x << "," << b.y << ") to (" << b.x
                 << "," << a.y << ")\n";
            out += line.str();
        }
    }
    if (dynamic_cast<const engine::ClippingNode*>(node)) return;
    for (const engine::Node* child : node->getChildren()) {
        collectOffSurface(child, width, height, out);
    }
}

template <class T>
bool shows(const engine::Scene* scene) {
    for (const engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<const T*>(child)) return true;
    }
    return false;
}

std::string screenName(const engine::Scene* scene) {
    if (!scene) return "none";
    if (shows<WordGameLobby>(scene)) return "lobby";
    if (shows<WordGameSelectSubjectScene>(scene)) return "band";
    if (shows<WordGameScene>(scene)) return "play";
    if (shows<WordGamePausedScene>(scene)) return "pause";
    if (shows<WordGameFinishedScene>(scene)) return "result";
    if (shows<WordGameSetting>(scene)) return "settings";
    return "other";
}

const WordGameScene* playScene() {
    engine::Scene* scene = runningScene();
    if (!scene) return nullptr;
    for (const engine::Node* child : scene->getChildren()) {
        if (auto* play = dynamic_cast<const WordGameScene*>(child)) return play;
    }
    return nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_wordsearch_jvmtest_TestNatives_openContext(JNIEnv*, jclass,
                                                                           jint width,
                                                                           jint height) {
    // The old context and every GL object in it go first, as when a phone loses it.
    g_context.reset();
    std::string error;
    g_context = engine::EglOffscreenContext::create(width, height, &error);
    if (!g_context) std::fprintf(stderr, "no GL context: %s\n", error.c_str());
    return g_context ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_wordsearch_jvmtest_TestNatives_closeContext(JNIEnv*, jclass) {
    g_context.reset();
}

// The pixels of the surface's width x height, top row first, each 0xRRGGBB.
JNIEXPORT jintArray JNICALL Java_wordsearch_jvmtest_TestNatives_readPixels(JNIEnv* env, jclass,
                                                                           jint width,
                                                                           jint height) {
    engine::Image image;
    if (!engine::FrameCapture::readPixels(0, 0, width, height, &image)) return nullptr;
    std::vector<jint> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        pixels[i] = static_cast<jint>((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
    }
    jintArray array = env->NewIntArray(static_cast<jsize>(pixels.size()));
    if (array) env->SetIntArrayRegion(array, 0, static_cast<jsize>(pixels.size()), pixels.data());
    return array;
}

// "lobby", "band", "play", "pause", "result", "settings" (or "other", "none"), a space and
// the depth of the scene stack.
JNIEXPORT jstring JNICALL Java_wordsearch_jvmtest_TestNatives_screen(JNIEnv* env, jclass) {
    const std::string text = screenName(runningScene()) + " " +
                             std::to_string(engine::Director::getInstance()->getSceneStackSize());
    return jni_strings::toJava(env, text);
}

// The centre and size of the caption or picture on the running screen, {x, y, width,
// height}; null when none shows.
JNIEXPORT jfloatArray JNICALL Java_wordsearch_jvmtest_TestNatives_find(JNIEnv* env, jclass,
                                                                       jstring what) {
    engine::Scene* scene = runningScene();
    const engine::Node* node = scene ? findShown(scene, jni_strings::fromJava(env, what)) : nullptr;
    if (!node) return nullptr;
    const engine::Rect rect = worldRect(node);
    const engine::Vec2 centre = toSurfacePixels(engine::Vec2(rect.getMidX(), rect.getMidY()));
    const engine::Vec2 low = toSurfacePixels(engine::Vec2(rect.getMinX(), rect.getMinY()));
    const engine::Vec2 high = toSurfacePixels(engine::Vec2(rect.getMaxX(), rect.getMaxY()));
    const jfloat box[4] = {centre.x, centre.y, high.x - low.x, low.y - high.y};
    jfloatArray array = env->NewFloatArray(4);
    if (array) env->SetFloatArrayRegion(array, 0, 4, box);
    return array;
}

// The board of the running play screen, one item a line: "cells ROWS COLUMNS X Y DX DY"
// (the centre of the top-left cell and the step to the next column and the next row
// down), the rows of letters top first as "row LETTERS", then "word TEXT FOUND" for each
// word asked (FOUND 0 or 1). "" when no play screen runs.
JNIEXPORT jstring JNICALL Java_wordsearch_jvmtest_TestNatives_board(JNIEnv* env, jclass) {
    const WordGameScene* play = playScene();
    if (!play) return jni_strings::toJava(env, "");
    const int rows = play->getRows();
    const int columns = play->getColumns();
    const engine::Vec2 topLeft = toSurfacePixels(play->getPos(Grid(rows - 1, 0)));
    const engine::Vec2 next = toSurfacePixels(play->getPos(Grid(rows - 2, 1)));
    std::ostringstream out;
    out << "cells " << rows << " " << columns << " " << topLeft.x << " " << topLeft.y << " "
        << next.x - topLeft.x << " " << next.y - topLeft.y << "\n";
    for (int row = rows - 1; row >= 0; --row) {
        out << "row ";
        for (int col = 0; col < columns; ++col) out << play->letterAt(Grid(row, col));
        out << "\n";
    }
    for (const Question& question : play->getQuestions()) {
        out << "word " << question.text << " " << (question.found ? 1 : 0) << "\n";
    }
    return jni_strings::toJava(env, out.str());
}

// The drawn nodes of the running screen that reach past a surface of this size, one a
// line; "" when the screen is whole on the surface.
JNIEXPORT jstring JNICALL Java_wordsearch_jvmtest_TestNatives_offSurface(JNIEnv* env, jclass,
                                                                         jint width, jint height) {
    std::string out;
    if (engine::Scene* scene = runningScene()) {
        collectOffSurface(scene, static_cast<float>(width), static_cast<float>(height), out);
    }
    return jni_strings::toJava(env, out);
}

// The frames run on a virtual clock from now on, starting where it stands (0 at first),
// moved on only by advanceClock, so a session can wait a minute of game time at once.
JNIEXPORT void JNICALL Java_wordsearch_jvmtest_TestNatives_useVirtualClock(JNIEnv*, jclass) {
    engine::Director::getInstance()->setFrameClock([] { return g_virtualSeconds; });
}

JNIEXPORT void JNICALL Java_wordsearch_jvmtest_TestNatives_advanceClock(JNIEnv*, jclass,
                                                                        jdouble seconds) {
    if (seconds > 0) g_virtualSeconds += seconds;
}

// Every visible caption of the running screen, one a line, in drawing order.
JNIEXPORT jstring JNICALL Java_wordsearch_jvmtest_TestNatives_captions(JNIEnv* env, jclass) {
    std::string out;
    std::vector<const engine::Node*> pending;
    if (engine::Scene* scene = runningScene()) pending.push_back(scene);
    while (!pending.empty()) {
        const engine::Node* node = pending.back();
        pending.pop_back();
        if (!node->isVisible()) continue;
        if (auto* label = dynamic_cast<const engine::LabelTTF*>(node)) {
            out += label->getString() + "\n";
        }
        const auto& children = node->getChildren();
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            pending.push_back(*child);
        }
    }
    return jni_strings::toJava(env, out);
}

// Each visible label of the running screen whose box its text sized but whose glyphs
// reach past that box, one a line ("TEXT: glyphs x0..x1 x y0..y1, box W x H", points);
// "" when every label holds its glyphs.
JNIEXPORT jstring JNICALL Java_wordsearch_jvmtest_TestNatives_labelsCut(JNIEnv* env, jclass) {
    std::ostringstream out;
    std::vector<engine::Node*> pending;
    if (engine::Scene* scene = runningScene()) pending.push_back(scene);
    while (!pending.empty()) {
        engine::Node* node = pending.back();
        pending.pop_back();
        if (!node->isVisible()) continue;
        for (engine::Node* child : node->getChildren()) pending.push_back(child);
        auto* label = dynamic_cast<engine::LabelTTF*>(node);
        if (!label || label->getDimensions().width > 0 || label->getString().empty()) continue;
        std::vector<engine::Rect> drawn;
        label->addDrawnRects(engine::AffineTransform::identity(), drawn);
        if (drawn.empty()) continue;
        const engine::Rect& ink = drawn.front();
        const engine::Size box = label->getContentSize();
        constexpr float kSlack = 0.01f;
        if (ink.getMinX() < -kSlack || ink.getMaxX() > box.width + kSlack) {
            out << label->getString() << ": glyphs " << ink.getMinX() << ".." << ink.getMaxX()
                << " x " << ink.getMinY() << ".." << ink.getMaxY() << ", box " << box.width << " x "
                << box.height << "\n";
        }
    }
    return jni_strings::toJava(env, out.str());
}

// Starts a worker that hands one event to the GL thread through the event queue, as a
// download's worker does, and waits there until it is delivered; the calling (GL) thread
// becomes the main thread and the queue is drained by its frames, as the framework's
// start-up arranges.
JNIEXPORT void JNICALL Java_wordsearch_jvmtest_TestNatives_startWorkerEvent(JNIEnv*, jclass) {
    Thread::recordMainThreadId();
    EventDispatchQueue::getInstance()->scheduleUpdate(
        *engine::Director::getInstance()->getScheduler());
    g_workerDone = false;
    g_worker = std::thread([] {
        static EventDispatcher dispatcher;
        Event event("kEventTypeWorkerTest");
        dispatcher.dispatchEvent(&event);
        g_workerDone = true;
    });
}

// Whether the worker's event was delivered (the worker is then joined).
JNIEXPORT jboolean JNICALL Java_wordsearch_jvmtest_TestNatives_workerDone(JNIEnv*, jclass) {
    if (!g_workerDone) return JNI_FALSE;
    if (g_worker.joinable()) g_worker.join();
    return JNI_TRUE;
}

// A pop-up over the running screen, as a framework service opens one: a dimming modal
// layer with a caption.
JNIEXPORT void JNICALL Java_wordsearch_jvmtest_TestNatives_openPopup(JNIEnv* env, jclass,
                                                                     jstring caption) {
    engine::Scene* scene = runningScene();
    if (!scene) return;
    ModalLayer* popup = ModalLayer::create(engine::Color4B(0, 0, 0, 160));
    engine::LabelTTF* label =
        engine::LabelTTF::create(jni_strings::fromJava(env, caption), "Arial", 40);
    const engine::Size world = engine::Director::getInstance()->getRunningSceneWorldSize();
    label->setPosition(engine::Vec2(world.width * 0.5f, world.height * 0.5f));
    popup->addChild(label);
    scene->addChild(popup);
}

}  // extern "C"
