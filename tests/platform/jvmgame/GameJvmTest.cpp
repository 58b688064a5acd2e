// Starts a real JVM under -Xcheck:jni with the Java game host on its class path and runs
// one of its sessions (wordsearch.jvmtest.GameSessionTest) per test. The host loads the
// test's copy of the game library (the shipped natives plus the test natives) and drives
// it only through its natives; this program calls nothing of the library itself. Each
// session gets a fresh writable directory and a fonts folder of its own.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/JvmSession.h"
#include "support/TempDir.h"

namespace {

// The faces a session's fonts folder holds, as the phone's /system/fonts holds its own.
struct Faces {
    const char* name;
    const char* folder;
    std::vector<const char*> files;
};

const Faces kLiberation = {"liberation",
                           "/usr/share/fonts/truetype/liberation2/",
                           {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                            "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"}};
// The family a phone falls back to, light face included.
const Faces kRoboto = {
    "roboto",
    "/usr/share/fonts/truetype/roboto/hinted/",
    {"Roboto-Light.ttf", "Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"}};
const Faces kDejaVu = {"dejavu",
                       "/usr/share/fonts/truetype/dejavu/",
                       {"DejaVuSans-ExtraLight.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                        "DejaVuSans-Oblique.ttf"}};

// Where the sessions keep their pictures: the folder WORDSEARCH_JVM_SHOTS names, or none.
std::string shotsFolder() {
    const char* folder = std::getenv("WORDSEARCH_JVM_SHOTS");
    return folder ? folder : "";
}

class GameJvmTest : public testing::Test {
protected:
    explicit GameJvmTest(const Faces& faces = kLiberation) : faces_(faces) {}

    void SetUp() override {
        ASSERT_FALSE(data_.path().empty());
        std::filesystem::create_directories(fonts_ / "fonts");
        for (const char* face : faces_.files) {
            const std::string source = std::string(faces_.folder) + face;
            ASSERT_TRUE(std::filesystem::exists(source))
                << source << " (scripts/setup installs it)";
            std::filesystem::create_symlink(source, fonts_ / (std::string("fonts/") + face));
        }
        const std::vector<std::string> options = {
            std::string("-Djava.class.path=") + WORDSEARCH_GAME_HOST_JAR,
            std::string("-Dwordsearch.library=") + WORDSEARCH_TEST_LIBRARY,
            std::string("-Dwordsearch.assets=") + WORDSEARCH_ASSETS_ZIP,
            "-Dwordsearch.data=" + data_.path(),
            "-Dwordsearch.fonts=" + (fonts_ / "fonts"),
            std::string("-Dwordsearch.shots=") + shotsFolder(),
            std::string("-Dwordsearch.faces=") + faces_.name,
        };
        ASSERT_TRUE(jvmsession::startVm(options, &vm_, &env_));
    }

    // Runs the named session; a Java exception is the session's failure.
    void runSession(const char* name) {
        jvmsession::runSession(env_, "wordsearch/jvmtest/GameSessionTest", name);
    }

    // The VM is shut down before the process ends: exiting with it still running lets
    // the VM's own threads run on while exit tears down what they use (its counters,
    // the loaded library's statics), which crashes the process after the test passed.
    // DestroyJavaVM waits for the session's threads; a JVM cannot be started twice in a
    // process, and each test runs in a process of its own.
    void TearDown() override {
        if (vm_) vm_->DestroyJavaVM();
    }

    const Faces& faces_;
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    TempDir data_;
    TempDir fonts_;
};

TEST_F(GameJvmTest, PlaysAPuzzleToTheResult) {
    runSession("playsAPuzzleToTheResult");
}

TEST_F(GameJvmTest, TheBackKeyTakesEachScreenBackOneStep) {
    runSession("theBackKeyTakesEachScreenBackOneStep");
}

TEST_F(GameJvmTest, PauseStopsTheFramesAndResumeRestartsThem) {
    runSession("pauseStopsTheFramesAndResumeRestartsThem");
}

TEST_F(GameJvmTest, TheScreenStaysWholeAsTheSurfaceTurns) {
    runSession("theScreenStaysWholeAsTheSurfaceTurns");
}

TEST_F(GameJvmTest, ALostContextIsRebuiltPixelForPixel) {
    runSession("aLostContextIsRebuiltPixelForPixel");
}

TEST_F(GameJvmTest, ASecondFingerDuringADragKeepsTheSelection) {
    runSession("aSecondFingerDuringADragKeepsTheSelection");
}

TEST_F(GameJvmTest, AHostRenderingWhenDirtyShowsTheClockAndTheBlitzEnd) {
    runSession("aHostRenderingWhenDirtyShowsTheClockAndTheBlitzEnd");
}

TEST_F(GameJvmTest, ClosingTheEntryAdIsNotAReturnFromTheBackground) {
    runSession("closingTheEntryAdIsNotAReturnFromTheBackground");
}

TEST_F(GameJvmTest, TapsAcrossABandSeparatorStartOneOfItsTwoPuzzles) {
    runSession("tapsAcrossABandSeparatorStartOneOfItsTwoPuzzles");
}

TEST_F(GameJvmTest, AWorkersEventWakesTheHost) {
    runSession("aWorkersEventWakesTheHost");
}

TEST_F(GameJvmTest, BackPressesInBurstsEachTakeTheirOwnStep) {
    runSession("backPressesInBurstsEachTakeTheirOwnStep");
}

// The screens' labels hold their glyphs on a tablet's surface with each face family.
class RobotoJvmTest : public GameJvmTest {
protected:
    RobotoJvmTest() : GameJvmTest(kRoboto) {}
};
class DejaVuJvmTest : public GameJvmTest {
protected:
    DejaVuJvmTest() : GameJvmTest(kDejaVu) {}
};

TEST_F(GameJvmTest, LabelsHoldTheirGlyphsAt2048x1536WithLiberation) {
    runSession("labelsHoldTheirGlyphsAt2048x1536");
}

TEST_F(RobotoJvmTest, LabelsHoldTheirGlyphsAt2048x1536) {
    runSession("labelsHoldTheirGlyphsAt2048x1536");
}

TEST_F(DejaVuJvmTest, LabelsHoldTheirGlyphsAt2048x1536) {
    runSession("labelsHoldTheirGlyphsAt2048x1536");
}

}  // namespace
