// The platform services over JNI inside a real JVM: every sound call reaches the host's
// SoundBridge with its arguments under the signature the host declares, with the file
// the engine's search paths find (a file on disk by its absolute path, a packaged one by
// its path inside the package); packaged files come back from AssetReader byte for byte,
// a missing one as a miss, and one whose read throws as a miss with the exception cleared.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JvmHost.h"
#include "engine/platform/FileUtils.h"
#include "platform/JavaPlatform.h"
#include "platform/JniAudioBackend.h"
#include "support/TempDir.h"

namespace {

using namespace jvmhost;

// Runs each test against the process-wide FileUtils with a writable directory of its own, and puts
// the shared settings back afterwards. Whatever sound_ or the packaged files ask of Java is read
// back through takeJavaCalls.
class PlatformServicesJvmTest : public JvmTest {
protected:
    // The base class goes first: if there is no VM its check fails, and it empties the call
    // record. The old writable path has to be read before it is replaced.
    void SetUp() override {
        JvmTest::SetUp();
        oldWritable_ = files_->getWritablePath();
        files_->setWritablePath(writable_.path());
    }
    // Undoes the setup in reverse. The base class comes last, so its check for a pending exception
    // also covers what happens while the packaged files are dropped.
    void TearDown() override {
        files_->setPackagedFiles(nullptr);
        files_->setWritablePath(oldWritable_);
        JvmTest::TearDown();
    }

    engine::FileUtils* files_ = engine::FileUtils::getInstance();
    TempDir writable_;
    std::string oldWritable_;
    JniAudioBackend sound_;
};

TEST_F(PlatformServicesJvmTest, EverySoundCallReachesTheSoundBridge) {
    struct Case {
        std::function<void(JniAudioBackend&)> call;
        const char* javaCall;
    };
    // The expected text shows numbers as Java prints them, so 1.0f becomes 1.0. The fractions used
    // (0.5, 0.25, 0.75) are exact in binary and print without rounding digits. The missing.ogg
    // entry expects false and still expects the call to be recorded, so the request did reach the
    // host.
    const Case cases[] = {
        {[](JniAudioBackend& s) { EXPECT_TRUE(s.preloadEffect("fx.ogg")); },
         "SoundBridge.preloadEffect(fx.ogg)"},
        {[](JniAudioBackend& s) { EXPECT_TRUE(s.playEffect(7, "fx.ogg", true, 0.5f)); },
         "SoundBridge.playEffect(7, fx.ogg, true, 0.5)"},
        {[](JniAudioBackend& s) { EXPECT_FALSE(s.playEffect(8, "missing.ogg", false, 1.0f)); },
         "SoundBridge.playEffect(8, missing.ogg, false, 1.0)"},
        {[](JniAudioBackend& s) { s.stopEffect(7); }, "SoundBridge.stopEffect(7)"},
        {[](JniAudioBackend& s) { s.stopAllEffects(); }, "SoundBridge.stopAllEffects()"},
        {[](JniAudioBackend& s) { s.pauseAllEffects(); }, "SoundBridge.pauseAllEffects()"},
        {[](JniAudioBackend& s) { s.resumeAllEffects(); }, "SoundBridge.resumeAllEffects()"},
        {[](JniAudioBackend& s) { s.setEffectsVolume(0.25f); },
         "SoundBridge.setEffectsVolume(0.25)"},
        {[](JniAudioBackend& s) { s.playBackgroundMusic("music.ogg", true); },
         "SoundBridge.playBackgroundMusic(music.ogg, true)"},
        {[](JniAudioBackend& s) { s.pauseBackgroundMusic(); },
         "SoundBridge.pauseBackgroundMusic()"},
        {[](JniAudioBackend& s) { s.resumeBackgroundMusic(); },
         "SoundBridge.resumeBackgroundMusic()"},
        {[](JniAudioBackend& s) { s.stopBackgroundMusic(); }, "SoundBridge.stopBackgroundMusic()"},
        {[](JniAudioBackend& s) { s.setBackgroundMusicVolume(0.75f); },
         "SoundBridge.setBackgroundMusicVolume(0.75)"},
    };
    for (const Case& c : cases) {
        // Names the running case in a failure, since all cases share the same lines, including the
        // expectations inside the lambdas.
        SCOPED_TRACE(c.javaCall);
        c.call(sound_);
        // Taking the record also empties it, so each case is compared with its own calls alone. An
        // extra call would fail as surely as a missing one.
        EXPECT_EQ(takeJavaCalls(), std::string(c.javaCall) + "\n");
    }
}

TEST_F(PlatformServicesJvmTest, TheBridgeGetsTheFileTheSearchPathsFind) {
    files_->setPackagedFiles(std::make_unique<JavaPackagedFiles>());
    // The file exists before the sound is requested, and the expected record has no AssetReader
    // line: a match on disk ends the search before the package is asked.
    writable_.write("audio_ogg/new.ogg", "newer sound");
    sound_.preloadEffect("audio_ogg/new.ogg");
    EXPECT_EQ(takeJavaCalls(),
              "SoundBridge.preloadEffect(" + (writable_ / "audio_ogg/new.ogg") + ")\n")
        << "a file on disk goes by its absolute path";
    // Nothing was written to disk under this name, so the search goes on to the package. Its read
    // is recorded ahead of the sound call because the name is resolved first.
    sound_.preloadEffect("common/a.txt");
    EXPECT_EQ(takeJavaCalls(),
              "AssetReader.read(common/a.txt)\nSoundBridge.preloadEffect(common/a.txt)\n")
        << "a packaged file goes by its path inside the package";
    // The package is asked here too, but a miss does not stop the call: the bridge still receives
    // the name and deals with the absent file itself.
    sound_.preloadEffect("audio_ogg/absent.ogg");
    EXPECT_EQ(
        takeJavaCalls(),
        "AssetReader.read(audio_ogg/absent.ogg)\nSoundBridge.preloadEffect(audio_ogg/absent.ogg)\n")
        << "a name nothing holds goes as it was given";
}

// Uses JavaPackagedFiles directly, without the search paths, so each result comes from the read
// over JNI alone.
TEST_F(PlatformServicesJvmTest, PackagedFilesComeBackByteForByte) {
    JavaPackagedFiles package;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(package.read("common/a.txt", bytes));
    // The length is given because the text contains a NUL: 10 bytes before it, the NUL itself and
    // one after make 12. Without the length the expected string would stop at 10.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("packaged a\0b", 12));
    // The vector still holds the 12 bytes of the previous read, so an empty file has to count as
    // found and also clear the old content.
    ASSERT_TRUE(package.read("common/empty.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(package.read("common/absent.txt", bytes));
    // This sets up a single throw. The same file was read successfully above, so the miss that
    // follows can only come from the exception.
    throwOnNextCallOf("AssetReader.read");
    EXPECT_FALSE(package.read("common/a.txt", bytes)) << "a read that throws is a miss";
    EXPECT_TRUE(bytes.empty());
    // The read has to clear the exception itself, because most JNI calls are not allowed while one
    // is pending.
    EXPECT_FALSE(mainEnv()->ExceptionCheck());
}

}  // namespace
