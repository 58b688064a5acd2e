// Starts a real JVM under -Xcheck:jni with the frame test's Java host on its class path
// and runs one of its sessions (wordsearch.jvmtest.FrameTourTest) per test, in a process
// of its own: a GLSurfaceView over a phone's buffer queue, wired as docs/android.md says, shows
// for every frame exactly the frame the library meant.
#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/JvmSession.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kFontSource = "/usr/share/fonts/truetype/liberation2/";

class FrameJvmTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(data_.path().empty());
        std::filesystem::create_directories(fonts_ / "fonts");
        for (const char* face : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
            std::filesystem::create_symlink(std::string(kFontSource) + face,
                                            fonts_ / (std::string("fonts/") + face));
        }
        const std::vector<std::string> options = {
            std::string("-Djava.class.path=") + WORDSEARCH_FRAME_HOST_JAR,
            std::string("-Dwordsearch.library=") + WORDSEARCH_TEST_LIBRARY,
            std::string("-Dwordsearch.assets=") + WORDSEARCH_ASSETS_ZIP,
            "-Dwordsearch.data=" + data_.path(),
            "-Dwordsearch.fonts=" + (fonts_ / "fonts"),
        };
        ASSERT_TRUE(jvmsession::startVm(options, &vm_, &env_));
    }

    // Runs the named session; a Java exception is the session's failure.
    void runSession(const char* name) {
        jvmsession::runSession(env_, "wordsearch/jvmtest/FrameTourTest", name);
    }

    // Shut down before the process ends, as the game test's launcher explains.
    void TearDown() override {
        if (vm_) vm_->DestroyJavaVM();
    }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    TempDir data_;
    TempDir fonts_;
};

TEST_F(FrameJvmTest, ABufferQueueThatLosesItsContentsShowsEveryFrameWhole) {
    runSession("contentsLostAtEverySwap");
}

TEST_F(FrameJvmTest, ABufferQueueWithBufferAgeShowsEveryFrameWhole) {
    runSession("buffersComingBackThreeSwapsOld");
}

}  // namespace
