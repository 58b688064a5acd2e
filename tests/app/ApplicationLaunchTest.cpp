// The launch and lifecycle as a host drives them: the first native initialisation
// launches once, a second one (a recreated GL context) only rebuilds GPU state, and
// background / foreground stop and restart the frames and reach the ads controller; the
// launch reads the player's records, so a game finished afterwards keeps every other
// one, logs its analytics event once and starts the ads with the stored ad control. One
// process, one application: the steps run in order inside one test.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/NativeEntry.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/platform/desktop/RecordingAudioBackend.h"
#include "engine/scene/Scene.h"
#include "platform/JniHelpers.h"
#include "platform/OffVmHost.h"
#include "puzzle/GameConfigs.h"
#include "runtime/Utils.h"
#include "scenes/WordGameLobby.h"
#include "services/AdsController.h"
#include "services/S2CAdControll.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

namespace {

using Records = std::map<int32_t, std::vector<GameData>>;
using Calls = std::vector<std::string>;

// The host without a VM: records each call as "Class.method(args)"; IsReady answers
// from a switch.
class RecordingHost : public OffVmHost {
public:
    HostAnswer call(const HostCall& call) override {
        std::string text =
            call.className.substr(call.className.rfind('/') + 1) + "." + call.methodName + "(";
        for (size_t i = 0; i < call.arguments.size(); ++i) {
            text += (i ? ", " : "") + call.arguments[i];
        }
        calls.push_back(text + ")");
        if (call.methodName == "IsReady") return HostAnswer::withNumber(ready ? 1 : 0);
        return HostAnswer::done();
    }
    Calls take() { return std::exchange(calls, {}); }

    Calls calls;
    bool ready = false;
};

// The ad control an earlier run received from the server: the foreground place waits
// 3 s before its first showing instead of 5.
S2CAdControll earlierAdControl() {
    S2CAdControll control;
    control.adSettings = {AdSetting(1, 20, 1, 3)};
    control.showAds = 1;
    control.showLevel = 2;
    return control;
}

// The records an earlier run of the game left in the writable directory's database.
Records storeEarlierRecords(const std::string& dataDir) {
    DBController db(dataDir + "/" + DBController::kFileName, Utils::getUDID());
    Game earlier(&db);
    for (int32_t category = 1; category <= 19; ++category) {
        earlier.updateGameData(40.0f + static_cast<float>(category), 2.0f, category, category % 6);
    }
    earlier.setAdSetting(earlierAdControl().toAdControl());
    return earlier.getRecords();
}

Records recordsOnDisk(const std::string& dataDir) {
    DBController db(dataDir + "/" + DBController::kFileName, Utils::getUDID());
    Game reader(&db);
    reader.getGameDataFromDB();
    return reader.getRecords();
}

}  // namespace

TEST(ApplicationLaunch, LaunchesOnceAndRebuildsOnlyGpuStateOnSecondInit) {
    std::string error;
    auto context = engine::EglOffscreenContext::create(576, 1024, &error);
    ASSERT_NE(context, nullptr) << error;

    TempDir tempDir;
    const std::string& dataDir = tempDir.path();
    ASSERT_FALSE(dataDir.empty());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->setWritablePath(dataDir));
    files->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
    const Records earlier = storeEarlierRecords(dataDir);
    ASSERT_EQ(earlier.size(), 19u);
    // A sound choice made in an earlier run holds from the first sound on.
    engine::UserDefault::getInstance()->setBoolForKey("effect_on", false);
    engine::UserDefault::getInstance()->flush();
    engine::AudioEngine::getInstance()->setBackend(
        std::make_unique<engine::RecordingAudioBackend>());

    engine::GLView* view = engine::GLView::getInstance();
    view->setContextReady(true);
    view->setSwapBuffersHook([&] { context->swapBuffers(); });

    RecordingHost host;
    JniHelpers::setOffVmHost(&host);
    double clock = 0.0;
    auto runFrames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock += 1.0 / 60.0;
            engine::Director::getInstance()->mainLoop();
        }
    };

    engine::Director* director = engine::Director::getInstance();
    director->setFrameClock([&] { return clock; });
    ASSERT_EQ(director->getOpenGLView(), nullptr);
    // A surface of any size shows the 720-point-wide world the screens are laid out in.
    nativeInit(576, 1024);

    engine::Application* application = engine::Application::getInstance();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(director->getOpenGLView(), view);
    EXPECT_EQ(view->getFrameSize().width, 576.0f);
    EXPECT_EQ(view->getFrameSize().height, 1024.0f);
    EXPECT_EQ(director->getWinSize().width, 720.0f);
    EXPECT_EQ(director->getWinSize().height, 1280.0f);
    EXPECT_EQ(director->getAnimationInterval(), 0.016666666666666666);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(GameConfigs::getInstance()->getSubjects().size(), 38u);
    EXPECT_EQ(Game::getInstance()->getRecords(), earlier) << "the launch reads the records";
    // The rules keep a finished game's result in the player records the launch loaded.
    GameConfigs* configs = GameConfigs::getInstance();
    configs->setCurrentSubjectId(7);
    configs->initGameTime();
    configs->updateGameTime(30.0f);  // classical easy: 15 s for five stars
    configs->checkGameOver();
    EXPECT_EQ(Game::getInstance()->getGameData(7, configs->currentSlot()), GameData(2.5f, 30.0f));
    EXPECT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.0f);

    // One analytics event per launch; the ads run with the stored ad control.
    EXPECT_EQ(host.take(), Calls{"FlurryHelper.logEvent(Enter Game)"});
    AdsController* ads = AdsController::getInstance();
    EXPECT_TRUE(ads->isStarted());
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceForeground).countdown, 3.0f);
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceForeground).showInterval, 20);
    EXPECT_EQ(ads->getShowLevel(), 2);

    runFrames(1);
    engine::Scene* firstScene = director->getRunningScene();
    ASSERT_NE(firstScene, nullptr);
    ASSERT_EQ(firstScene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<WordGameLobby*>(firstScene->getChildren().front()), nullptr)
        << "the launch runs the lobby";
    // The lobby's entry: the direct ad of the first lobby entry; the lobby place still
    // waits for its first tick, so the host is not asked whether one is loaded.
    runFrames(2);
    EXPECT_EQ(host.take(), Calls{"AdsController.showDirectly()"});

    // A recreated context: no second application, no second launch, the notification.
    int comeToForeground = 0;
    engine::NotificationCenter::getInstance()->addObserver(
        &comeToForeground, kComeToForegroundEvent, [&](engine::Ref*) { ++comeToForeground; });
    const size_t subjectsBefore = GameConfigs::getInstance()->getSubjects().size();
    GameConfigs::getInstance()->setCurrentSubjectId(7);
    nativeInit(576, 1024);
    EXPECT_EQ(engine::Application::getInstance(), application);
    EXPECT_EQ(comeToForeground, 1);
    EXPECT_EQ(GameConfigs::getInstance()->getSubjects().size(), subjectsBefore);
    EXPECT_EQ(GameConfigs::getInstance()->getCurrentSubjectId(), 7);
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), firstScene);

    // Background and back: frames stop and restart; the scene is not rebuilt.
    // Before the first 10-second tick the foreground place is not ready.
    nativeOnPause();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(host.take(), Calls{"AdsController.cacheInterstitial()"});
    const unsigned framesBefore = director->getTotalFrames();
    director->mainLoop();
    EXPECT_EQ(director->getTotalFrames(), framesBefore);
    nativeOnResume();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(host.take(), Calls{});
    director->mainLoop();
    EXPECT_GT(director->getTotalFrames(), framesBefore);
    // After it, returning asks for the foreground ad and shows it when one is loaded.
    runFrames(11 * 60);
    host.take();
    host.ready = true;
    nativeOnPause();
    nativeOnResume();
    EXPECT_EQ(host.take(),
              (Calls{"AdsController.cacheInterstitial()", "AdsController.IsReady(Android)",
                     "AdsController.showInterstitial()"}));
    EXPECT_EQ(director->getRunningScene(), firstScene);
    EXPECT_EQ(GameConfigs::getInstance()->getCurrentSubjectId(), 7);

    engine::NotificationCenter::getInstance()->removeAllObservers(&comeToForeground);

    // A game finished now is saved with every record of the earlier runs.
    configs->setCurrentSubjectId(7);
    configs->initGameTime();
    configs->updateGameTime(12.5f);
    configs->checkGameOver();
    Records expected = earlier;
    expected[7][configs->currentSlot()] = GameData(configs->calculateStar(), 12.5f);
    EXPECT_EQ(recordsOnDisk(dataDir), expected);
    JniHelpers::setOffVmHost(nullptr);
    director->setFrameClock(nullptr);
}
