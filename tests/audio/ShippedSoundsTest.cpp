// The shipped sound table and its files: every name the game plays is there, each file
// exists, decodes with SDL2_mixer and is a short sound, and the desktop backend plays,
// stops and reports its effects.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "audio/AudioPlayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/SdlAudioBackend.h"

namespace {

using engine::SdlAudioBackend;

// Keys exactly as the table spells them, with hyphens and underscores mixed. Only the names listed
// here go through the decode test, so a new sound needs an entry here to be checked.
const char* const kGameSounds[] = {
    "move_chip",       "fx-win",   "win-short_6",    "fx-lose", "btn-click", "fx-increase-bet",
    "fx-decrease-bet", "fx-popup", "fx-popup-flash", "fx-miss", "fx-again"};

// The sound table is loaded once for the suite, while each test gets a backend of its own, so
// effect ids can be reused from test to test.
class ShippedSoundsTest : public ::testing::Test {
protected:
    // SDL reads the driver variable when audio is initialised, so it has to be set before the
    // first SetUp opens a backend. The dummy driver needs no sound card.
    static void SetUpTestSuite() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::FileUtils::getInstance()->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
        AudioPlayer::getInstance()->resetTable();
        AudioPlayer::getInstance()->loadConfig();
    }

    void SetUp() override {
        backend = SdlAudioBackend::create();
        ASSERT_NE(backend, nullptr) << "the dummy SDL audio driver opens";
    }

    std::unique_ptr<SdlAudioBackend> backend;
};

TEST_F(ShippedSoundsTest, EveryGameSoundNamesAFileThatDecodesToAShortSound) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Returns 0 while no audio device is open, so this relies on the backend made in SetUp even
    // though the test never touches it.
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    // Loaded chunks are converted to the device's format, so its byte rate turns their size into
    // time: 44100 Hz, 2 channels and 16 bits give 44100 * 2 * 2 = 176400 bytes a second.
    const double bytesPerSecond = frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8);

    for (const char* name : kGameSounds) {
        std::string path = AudioPlayer::getInstance()->pathForKey(name);
        ASSERT_FALSE(path.empty()) << name << " is in the table";
        std::string full = engine::FileUtils::getInstance()->fullPathForFilename(path);
        ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(full)) << full;

        Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
        ASSERT_NE(chunk, nullptr) << full << ": " << Mix_GetError();
        double seconds = chunk->alen / bytesPerSecond;
        EXPECT_GE(seconds, 0.04) << name;
        EXPECT_LE(seconds, 1.6) << name;
        // The length checks are EXPECT, not ASSERT, so a sound out of range still gets here and is
        // freed, and the loop goes on to the next name.
        Mix_FreeChunk(chunk);
    }
}

TEST_F(ShippedSoundsTest, TheDesktopBackendPlaysStopsAndLoopsEffects) {
    const std::string click = AudioPlayer::getInstance()->pathForKey("btn-click");
    ASSERT_TRUE(backend->preloadEffect(click));
    // Looping keeps the short click from ending before the checks below. Both ids use the same
    // file, which shows that effects are tracked by id and not by path.
    ASSERT_TRUE(backend->playEffect(1, click, true, 0.5f));
    ASSERT_TRUE(backend->playEffect(2, click, true, 0.0f));
    EXPECT_TRUE(backend->isEffectPlaying(1));
    EXPECT_TRUE(backend->isEffectPlaying(2)) << "a silent effect still plays";

    backend->stopEffect(1);
    EXPECT_FALSE(backend->isEffectPlaying(1));
    EXPECT_TRUE(backend->isEffectPlaying(2)) << "stopping one effect leaves the others";
    backend->stopAllEffects();
    EXPECT_FALSE(backend->isEffectPlaying(2));
}

TEST_F(ShippedSoundsTest, MoreEffectsThanChannelsAllStart) {
    const std::string chip = AudioPlayer::getInstance()->pathForKey("move_chip");
    // Every effect loops, so none ends to make room for a later one. Id 1 still playing after the
    // fortieth start shows that it was not dropped.
    for (unsigned id = 1; id <= 40; ++id) {
        ASSERT_TRUE(backend->playEffect(id, chip, true, 1.0f)) << id;
    }
    EXPECT_TRUE(backend->isEffectPlaying(1));
    EXPECT_TRUE(backend->isEffectPlaying(40));
}

TEST_F(ShippedSoundsTest, AMissingOrUndecodableFileIsRefused) {
    EXPECT_FALSE(backend->playEffect(1, "audio_ogg/no-such-sound.ogg", false, 1.0f));
    EXPECT_FALSE(backend->preloadEffect("audio_ogg/audio_ogg.json")) << "JSON is not audio";
    // The refused playEffect above must not leave its id marked as playing.
    EXPECT_FALSE(backend->isEffectPlaying(1));
}

TEST_F(ShippedSoundsTest, BackgroundMusicPlaysPausesAndStops) {
    backend->playBackgroundMusic(AudioPlayer::getInstance()->pathForKey("win-short_6"), true);
    EXPECT_TRUE(backend->isBackgroundMusicPlaying());
    backend->pauseBackgroundMusic();
    // Paused music counts as not playing, and resuming must turn the answer back without another
    // playBackgroundMusic call.
    EXPECT_FALSE(backend->isBackgroundMusicPlaying());
    backend->resumeBackgroundMusic();
    EXPECT_TRUE(backend->isBackgroundMusicPlaying());
    backend->stopBackgroundMusic();
    EXPECT_FALSE(backend->isBackgroundMusicPlaying());
}

}  // namespace
