// The engine's audio engine over the recording backend: ids, volumes and the silent
// path without a backend.
#include "engine/platform/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/desktop/RecordingAudioBackend.h"
#include "support/TempDir.h"

namespace {

using engine::AudioEngine;
using engine::RecordingAudioBackend;
using Call = RecordingAudioBackend::Call;

// The tests drive the process-wide engine through its public calls, then read what a recording
// backend noted down. The fixture gives ownership of that backend to the engine and keeps a raw
// pointer, which must not be used once another backend or null is attached. Volumes live in the
// engine and outlast a test, so the setup puts both back to 1. Taking the record also empties it,
// so each check covers just the calls since the last take. The strings here hold log lines for the
// test that installs a sink.
std::vector<std::string> g_lines;

// The sink gets no context argument, so the lines have to go to a global. The level is dropped;
// tag and message are joined with a colon.
void captureLine(engine::LogLevel, const char* tag, const char* message) {
    g_lines.push_back(std::string(tag) + ": " + message);
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The raw pointer is taken before the move, because the unique_ptr is null afterwards.
        recorder = backend.get();
        audio->setEffectsVolume(1.0f);
        audio->setBackgroundMusicVolume(1.0f);
        audio->setBackend(std::move(backend));
        recorder->takeRecord();  // the volumes pushed on attach
    }
    void TearDown() override {
        // The engine outlives the fixture, so the backend, the sink and the stored lines are all
        // dropped here; otherwise the next test would start with them.
        audio->setBackend(nullptr);
        engine::setLogSink(nullptr);
        g_lines.clear();
    }

    AudioEngine* audio = AudioEngine::getInstance();
    RecordingAudioBackend* recorder = nullptr;
};

// The writable directory is searched before the assets: click.ogg is in both and resolves to the
// writable copy, while win.ogg falls back to the packaged one. A file found in neither is still
// recorded as an effect, with an empty file name, hence three entries.
TEST_F(AudioEngineTest, EffectsRecordTheFileTheEngineFinds) {
    TempDir temp;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    const std::string oldAssets = files->getAssetsRoot();
    files->setWritablePath(temp / "writable");
    files->setAssetsRoot(temp / "assets");
    temp.write("assets/audio_ogg/click.ogg", "packaged");
    temp.write("assets/audio_ogg/win.ogg", "packaged");
    temp.write("writable/audio_ogg/click.ogg", "downloaded");
    audio->playEffect("audio_ogg/click.ogg");
    audio->playEffect("audio_ogg/win.ogg");
    audio->playEffect("audio_ogg/none.ogg");
    // The old paths go back before the checks, since a failing ASSERT leaves the test at once and
    // would keep the shared lookup on this test's directories.
    files->setWritablePath(oldWritable);
    files->setAssetsRoot(oldAssets);

    const auto record = recorder->takeRecord();
    ASSERT_EQ(record.effects.size(), 3u);
    EXPECT_EQ(record.effects[0].file, temp / "writable/audio_ogg/click.ogg");
    EXPECT_EQ(record.effects[1].file, temp / "assets/audio_ogg/win.ogg");
    EXPECT_EQ(record.effects[2].file, "");
}

TEST_F(AudioEngineTest, EffectsGetDistinctNonZeroIdsAndCarryTheirLoopFlag) {
    unsigned first = audio->playEffect("a.ogg");
    unsigned second = audio->playEffect("b.ogg", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);

    auto record = recorder->takeRecord();
    ASSERT_EQ(record.effects.size(), 2u);
    EXPECT_EQ(record.effects[0].path, "a.ogg");
    EXPECT_EQ(record.effects[0].id, first);
    EXPECT_FALSE(record.effects[0].loop);
    EXPECT_EQ(record.effects[1].path, "b.ogg");
    EXPECT_EQ(record.effects[1].id, second);
    EXPECT_TRUE(record.effects[1].loop);
    EXPECT_TRUE(recorder->takeRecord().effects.empty()) << "taking the record clears it";
}

// An effect carries the volume in force when it starts, so the later change to 0.5 must not alter
// the first entry.
TEST_F(AudioEngineTest, EffectsStartAtTheVolumeSetBeforeThem) {
    audio->setEffectsVolume(0.0f);
    unsigned silent = audio->playEffect("quiet.ogg");
    audio->setEffectsVolume(0.5f);
    audio->playEffect("half.ogg");

    EXPECT_NE(silent, 0u) << "a silent effect is still started";
    auto record = recorder->takeRecord();
    ASSERT_EQ(record.effects.size(), 2u);
    EXPECT_FLOAT_EQ(record.effects[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(record.effects[1].volume, 0.5f);
}

TEST_F(AudioEngineTest, VolumesAreClampedToTheUnitRange) {
    struct Case {
        float asked;
        float kept;
    };
    // NaN compares false with both bounds, so a plain comparison clamp could let it through; the
    // engine has to turn it into 0.
    for (Case c :
         {Case{-0.5f, 0.0f}, Case{1.5f, 1.0f}, Case{0.25f, 0.25f}, Case{std::nanf(""), 0.0f}}) {
        audio->setEffectsVolume(c.asked);
        audio->setBackgroundMusicVolume(c.asked);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.kept) << c.asked;
    }
}

TEST_F(AudioEngineTest, MusicAndEffectControlsReachTheBackendInOrder) {
    audio->playBackgroundMusic("theme.ogg", true);
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->setBackgroundMusicVolume(0.3f);
    audio->stopBackgroundMusic();
    // No effect is started in this test, yet the stop must still be forwarded with its id.
    audio->stopEffect(7);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();

    auto calls = recorder->takeRecord().calls;
    std::vector<Call> kinds;
    for (const auto& call : calls) kinds.push_back(call.call);
    EXPECT_EQ(kinds, (std::vector<Call>{Call::PlayMusic, Call::PauseMusic, Call::ResumeMusic,
                                        Call::MusicVolume, Call::StopMusic, Call::StopEffect,
                                        Call::PauseAllEffects, Call::ResumeAllEffects,
                                        Call::StopAllEffects}));
    EXPECT_EQ(calls[0].path, "theme.ogg");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_FLOAT_EQ(calls[3].volume, 0.3f);
    EXPECT_EQ(calls[5].id, 7u);
}

TEST_F(AudioEngineTest, ANewBackendStartsWithTheCurrentVolumes) {
    audio->setEffectsVolume(0.0f);
    audio->setBackgroundMusicVolume(0.75f);
    auto backend = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* fresh = backend.get();
    audio->setBackend(std::move(backend));

    // Attaching pushes exactly two calls, music volume first. The values differ, 0.75 and 0, so
    // swapping them would show.
    auto calls = fresh->takeRecord().calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, Call::MusicVolume);
    EXPECT_FLOAT_EQ(calls[0].volume, 0.75f);
    EXPECT_EQ(calls[1].call, Call::EffectsVolume);
    EXPECT_FLOAT_EQ(calls[1].volume, 0.0f);
}

TEST_F(AudioEngineTest, WithoutBackendIdsAreStillGivenAndTheSilenceIsLoggedOnce) {
    audio->setBackend(nullptr);
    // The sink goes in after the detach, so the count covers just the three plays below, which
    // together may log one line.
    engine::setLogSink(captureLine);
    unsigned first = audio->playEffect("a.ogg");
    unsigned second = audio->playEffect("a.ogg");
    audio->playBackgroundMusic("theme.ogg", false);

    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("no audio backend"), std::string::npos) << g_lines[0];
}

}  // namespace
