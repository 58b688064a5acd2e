// The headless host carrying out commands against a small scene of the test's own:
// touches reach menus at the right place, shots are real pixels, dumps describe the
// tree, sounds are reported, background and foreground reach the application hooks.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <EGL/egl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>

#include "HeadlessHost.h"
#include "base/JsonText.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;

// Frame size in pixels, and also the size of the scene in points: the shot test expects a picture
// of exactly this width, so a point from the scene can be looked up as a pixel without scaling.
constexpr int kWidth = 360;

// Elements go in as doubles because jsoncpp treats an integer and a real as unequal even when the
// numbers match, and the rect this is compared with holds reals.
Json::Value jsonArray(std::initializer_list<double> values) {
    Json::Value array(Json::arrayValue);
    for (double value : values) array.append(value);
    return array;
}

constexpr int kHeight = 640;

// The tiny game: a white background, a red button at (180, 200) that turns the
// background blue and plays a sound, and a picture.
struct TinyGame {
    // Set by boot() and used later by the button's callback, so it is good only while the scene
    // that holds the layer is.
    LayerColor* background = nullptr;
    // Counted up by the host's hooks and never reset. The game is shared by the whole fixture, so
    // a second test sending "background" would upset a test that expects exactly one.
    int pauses = 0;
    int resumes = 0;
    // The launch's GL-free half: on which thread, and whether a context was current there.
    std::thread::id preparedOn;
    // Starts as true, the failing value, so a prepare() that never ran cannot pass for one that
    // ran without a context.
    bool contextWhilePreparing = true;
    bool preparedBeforeBoot = false;
    std::thread::id bootedOn;

    // Called on the host's helper thread. The fields it writes have no lock, so boot() may read
    // them only because the host lets this finish first.
    void prepare() {
        preparedOn = std::this_thread::get_id();
        contextWhilePreparing = eglGetCurrentContext() != EGL_NO_CONTEXT;
    }

    void boot(int width, int height) {
        // A default-made thread id stands for no thread, so this is true only if prepare() has
        // already stored its own.
        preparedBeforeBoot = preparedOn != std::thread::id();
        bootedOn = std::this_thread::get_id();
        GLView* view = GLView::getInstance();
        // The size is set before the scene is built: the background layer is created without one,
        // and the dump test expects it to cover 360 by 640.
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        Director::getInstance()->setOpenGLView(view);
        Scene* scene = Scene::create();
        background = LayerColor::create(Color4B(255, 255, 255, 255));
        // The last argument is the tag. Tests find the scene's children by these numbers (10, 20,
        // 30, 40), so changing one here means changing it there.
        scene->addChild(background, 0, 10);
        // With its centre at (180, 200), a face of 120 by 60 covers x 120 to 240 and y 170 to 230.
        // The taps and the expected rect in the tests are worked out from these edges.
        LayerColor* face = LayerColor::create(Color4B(255, 0, 0, 255), 120, 60);
        MenuItemSprite* button = MenuItemSprite::create(face, nullptr);
        button->setCallback([this](Ref*) {
            background->setColor(Color3B(0, 0, 255));
            AudioEngine::getInstance()->playEffect(std::string(WORDSEARCH_ASSETS_DIR) +
                                                   "/audio_ogg/btn-click.ogg");
        });
        button->setPosition(180, 200);
        Menu* menu = Menu::createWithItem(button);
        // At the origin the menu adds no offset, so the button's own position is also its position
        // in the world.
        menu->setPosition(0, 0);
        scene->addChild(menu, 1, 20);
        LabelTTF* title = LabelTTF::create("TINY", "Helvetica-Bold", 40);
        title->setPosition(180, 500);
        scene->addChild(title, 2, 30);
        Sprite* picture = Sprite::create("common/lobby/wordsearch_lobby_settings.png");
        // Without the picture the scene still boots; the dump test then fails on the missing tag
        // 40 instead of the whole suite going down here.
        if (picture) {
            picture->setPosition(300, 580);
            scene->addChild(picture, 3, 40);
        }
        Director::getInstance()->runWithScene(scene);
    }
};

class HeadlessHostTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        game_ = new TinyGame();
        host_ = new headless::HeadlessHost(
            {[](int w, int h) { game_->boot(w, h); },
             [] { ++game_->pauses; },
             [] { ++game_->resumes; },
             /*requiredAsset=*/"",
             // The game's own fact: the label's text length.
             [](Node* node, Json::Value& out) {
                 if (auto* label = dynamic_cast<LabelTTF*>(node))
                     out["length"] = static_cast<int>(label->getString().size());
             },
             /*setAdsReady=*/{},
             /*hostCalls=*/{},
             /*updateDir=*/{},
             /*adPlaces=*/{},
             /*netIdle=*/{},
             [] { game_->prepare(); },
             // The tiny game's own entry points.
             {[] { return Director::getInstance()->mainLoop(); },
              [](int id, float x, float y) { GLView::getInstance()->handleTouchBegin(id, x, y); },
              [](int id, float x, float y) { GLView::getInstance()->handleTouchMove(id, x, y); },
              [](int id, float x, float y) { GLView::getInstance()->handleTouchEnd(id, x, y); },
              /*back=*/{}}});
        hostcommon::HostOptions options;
        options.width = kWidth;
        options.height = kHeight;
        std::string error;
        ASSERT_TRUE(host_->start(options, error)) << error;
    }
    static void TearDownTestSuite() {
        // The host made the data directory (no --data-dir), so it removes it.
        const std::string dir = host_->dataDir();
        host_->removeTemporaryDataDir();
        EXPECT_NE(access(dir.c_str(), F_OK), 0);
    }

    // Runs the lines through the host and returns its answers, one per command.
    static std::vector<std::string> send(const std::string& script) {
        // The script's end ends the run, but the host lives on, so a finger put down in one call
        // can be lifted in the next.
        std::istringstream in(script);
        std::ostringstream out;
        host_->run(in, out);
        std::vector<std::string> answers;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) answers.push_back(line);
        return answers;
    }

    static Json::Value dump() {
        // A host that gave no answer makes at() throw, which fails the test instead of reading
        // past the end.
        const auto answers = send("dump\n");
        Json::Value root;
        std::string errors;
        EXPECT_TRUE(parseJsonText(answers.at(0), root, &errors)) << errors;
        return root;
    }

    // Looks at direct children only and returns a copy of the first match. With no match the
    // result is a null value, whose fields read as "" or 0, so the caller's expectations fail
    // without a crash.
    static Json::Value childWithTag(const Json::Value& node, int tag) {
        for (const Json::Value& child : node["children"]) {
            if (child["tag"].asInt() == tag) return child;
        }
        return Json::Value();
    }

    static TinyGame* game_;
    static headless::HeadlessHost* host_;
};

TinyGame* HeadlessHostTest::game_ = nullptr;
headless::HeadlessHost* HeadlessHostTest::host_ = nullptr;

// A helper thread runs the launch's GL-free half while the host's own thread makes the
// context; the game then boots on the host's thread with the context current there.
TEST_F(HeadlessHostTest, TheGlFreeHalfRunsOffTheHostsThreadBeforeBootWithoutAContext) {
    // The test body runs on the thread that called start(), which makes it the host's own thread.
    EXPECT_NE(game_->preparedOn, std::this_thread::get_id());
    EXPECT_FALSE(game_->contextWhilePreparing);
    EXPECT_TRUE(game_->preparedBeforeBoot);
    EXPECT_EQ(game_->bootedOn, std::this_thread::get_id());
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST_F(HeadlessHostTest, AnswersEveryCommandWithOneLine) {
    // Eleven lines give nine answers, as the comment and the blank line get none. The three faulty
    // lines in the middle show that an error does not stop the run.
    const auto answers = send(
        "frames 2\n# a comment\n\nwait 0.5\nmove 1 2\nfly\ntap 1\ndrag 0 0 10 10 3\n"
        "background\nforeground\nsounds\n");
    EXPECT_EQ(answers,
              (std::vector<std::string>{"ok", "ok", "error: move: the finger is not down",
                                        "error: unknown command 'fly'", "error: usage: tap x y",
                                        "ok", "ok", "ok", "{\"effects\":[]}"}));
    EXPECT_EQ(game_->pauses, 1);
    EXPECT_EQ(game_->resumes, 1);
}

TEST_F(HeadlessHostTest, DumpDescribesTheTreeInWorldPoints) {
    const Json::Value root = dump();
    const Json::Value& scene = root["scene"];
    EXPECT_EQ(scene["class"].asString(), "Scene");
    const Json::Value background = childWithTag(scene, 10);
    EXPECT_EQ(background["class"].asString(), "LayerColor");
    EXPECT_EQ(background["rect"], jsonArray({0.0, 0.0, kWidth * 1.0, kHeight * 1.0}));
    const Json::Value button = childWithTag(scene, 20)["children"][0];
    EXPECT_EQ(button["class"].asString(), "MenuItemSprite");
    // The rect starts at the lower left corner: 180 - 60 = 120 across and 200 - 30 = 170 up.
    EXPECT_DOUBLE_EQ(button["rect"][0].asDouble(), 120.0);
    EXPECT_DOUBLE_EQ(button["rect"][1].asDouble(), 170.0);
    const Json::Value title = childWithTag(scene, 30);
    EXPECT_EQ(title["class"].asString(), "LabelTTF");
    EXPECT_EQ(title["text"].asString(), "TINY");
    EXPECT_EQ(title["length"].asInt(), 4) << "the game's own facts are in the dump";
    EXPECT_FALSE(background.isMember("length"));
    const Json::Value picture = childWithTag(scene, 40);
    EXPECT_EQ(picture["picture"].asString(), "common/lobby/wordsearch_lobby_settings.png");
}

TEST_F(HeadlessHostTest, TapInPointsPressesTheButtonAndShotShowsIt) {
    const std::string path = host_->dataDir() + "/shot.png";
    ASSERT_EQ(send("shot " + path + "\n"), std::vector<std::string>{"ok"});
    Image before;
    ASSERT_TRUE(before.loadPngFile(path));
    ASSERT_EQ(before.width, kWidth);
    ASSERT_EQ(before.height, kHeight);
    // Row 0 is the top: the button centre (180, 200 up) is row 640 - 200.
    const uint8_t* button = before.pixel(180, kHeight - 200);
    EXPECT_EQ(button[0], 255);
    // Red and white both have 255 in channel 0; only the 0 in channel 2 tells the button from the
    // background.
    EXPECT_EQ(button[2], 0);
    const uint8_t* corner = before.pixel(5, 5);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[2], 255);

    // A tap beside the button does nothing; on its edge region it fires.
    EXPECT_EQ(send("tap 100 200\nsounds\n"), (std::vector<std::string>{"ok", "{\"effects\":[]}"}));
    // (235, 225) lies 5 points inside the button's right and top edges, so a button placed or
    // sized slightly wrong would miss it. The shot overwrites the first file, whose pixels are
    // already loaded.
    const auto answers = send("tap 235 225\nsounds\nshot " + path + "\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], "ok");
    // The game played the sound by its full path; the report names it relative to the assets
    // folder, so the text is the same on every machine.
    EXPECT_EQ(
        answers[1],
        "{\"effects\":[{\"file\":\"audio_ogg/btn-click.ogg\",\"loop\":false,\"path\":\"audio_ogg/"
        "btn-click.ogg\",\"volume\":1.0}]}");
    Image after;
    ASSERT_TRUE(after.loadPngFile(path));
    const uint8_t* blue = after.pixel(5, 5);
    EXPECT_EQ(blue[0], 0);
    EXPECT_EQ(blue[2], 255);
    const Json::Value color = childWithTag(dump()["scene"], 10)["color"];
    EXPECT_EQ(color[0].asInt(), 0);
    EXPECT_EQ(color[2].asInt(), 255);
}

TEST_F(HeadlessHostTest, ShotIntoAMissingDirectoryIsAnError) {
    const auto answers = send("shot /nonexistent/dir/x.png\n");
    ASSERT_EQ(answers.size(), 1u);
    // rfind with position 0 can match only at the very start, so this asks whether the answer
    // begins with "error:".
    EXPECT_EQ(answers[0].rfind("error:", 0), 0u) << answers[0];
}

// An "up" ends with a frame, as a tap and a drag do: the scene has answered the touch
// and nothing of it is left waiting in the autorelease pool.
TEST_F(HeadlessHostTest, AnUpEndsWithAFrame) {
    Director* director = Director::getInstance();
    const unsigned before = director->getTotalFrames();
    EXPECT_EQ(send("down 10 10\n"), std::vector<std::string>{"ok"});
    // Putting the finger down runs no frame by itself; the single frame counted below belongs to
    // the "up".
    EXPECT_EQ(director->getTotalFrames(), before);
    EXPECT_EQ(send("up 10 10\n"), std::vector<std::string>{"ok"});
    EXPECT_EQ(director->getTotalFrames(), before + 1);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
}

TEST(HeadlessHostExit, EndingTheHostReleasesWhatWasAutoreleasedAfterTheLastFrame) {
    AutoreleasePool* pool = AutoreleasePool::getInstance();
    // Emptied first, because anything left by earlier tests would spoil the count of one below.
    pool->clear();
    {
        // This host is never started, so no frame can empty the pool; only its destructor at the
        // end of the block is left to do it.
        headless::HeadlessHost host(headless::HostHooks{});
        Node::create();
        EXPECT_EQ(pool->size(), 1u);
    }
    EXPECT_EQ(pool->size(), 0u);
}

TEST_F(HeadlessHostTest, TheAdCommandsNeedAStandInAdNetwork) {
    // The fixture leaves the setAdsReady and hostCalls hooks empty, and that is what makes both
    // commands answer with an error.
    EXPECT_EQ(
        send("ads ready on\nhost-calls\n"),
        (std::vector<std::string>{"error: ads: this host has no stand-in ad network",
                                  "error: host-calls: this host has no stand-in ad network"}));
}

TEST_F(HeadlessHostTest, TheBackKeyNeedsTheGamesEntryPoint) {
    EXPECT_EQ(send("back\n"), std::vector<std::string>{"error: back: this host has no back key"});
}

TEST_F(HeadlessHostTest, QuitStopsReading) {
    EXPECT_EQ(send("quit\nframes 1\n"), std::vector<std::string>{"ok"});
    // The host is shared, so this stays the fixture's last test: one placed after it would meet a
    // host already told to quit.
    EXPECT_TRUE(host_->quitRequested());
}

}  // namespace
