// The keyed sound player over the recording backend, reading its tables from a small
// assets tree made for each test.
#include "audio/AudioPlayer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/RecordingAudioBackend.h"

namespace {

namespace fs = std::filesystem;
using engine::RecordingAudioBackend;

// Runs the shared player against a fresh temporary tree, in which each test writes the JSON tables
// it needs before loading them. The two load calls read audio_ogg/audio_ogg.json and
// bingo_ogg/bingo_ogg.json into one map from sound name to file path. Playing by key looks the
// path up in that map and passes it to the audio engine, whose recording backend shows what
// arrived. Player, engine and file lookup are shared by the whole process, so the setup points
// them at this tree and empties the map first.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place and creates the directory, so it needs a
        // writable buffer holding the whole path.
        std::string pattern = (fs::temp_directory_path() / "audio-player-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "assets");
        fs::create_directories(root / "writable");
        files->setAssetsRoot((root / "assets").string());
        files->setWritablePath((root / "writable").string());

        auto backend = std::make_unique<RecordingAudioBackend>();
        recorder = backend.get();
        // Tests here leave the effects volume at 0 or 0.5, and the engine keeps it, so it is set
        // back before the new backend is attached.
        engine::AudioEngine::getInstance()->setEffectsVolume(1.0f);
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
        // Attaching pushes the current volumes to the backend; dropping them lets each test start
        // from an empty record.
        recorder->takeRecord();
        // Loading adds to the map and does not clear it, so names from an earlier test would
        // otherwise still be found.
        player->resetTable();
    }
    void TearDown() override {
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        player->resetTable();
        fs::remove_all(root);
    }

    // The name may contain directories, which are made on demand, and an existing file is
    // replaced. The stream is a temporary that closes at the end of its statement, so the text is
    // on disk before the next load reads it.
    void writeAsset(const std::string& name, const std::string& text) {
        fs::path path = root / "assets" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::trunc) << text;
    }

    fs::path root;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    AudioPlayer* player = AudioPlayer::getInstance();
    RecordingAudioBackend* recorder = nullptr;
};

TEST_F(AudioPlayerTest, LoadingTheSameTableTwiceKeepsOneEntryPerName) {
    writeAsset("audio_ogg/audio_ogg.json",
               R"({"btn-click": "audio_ogg/click.ogg", "fx-win": "audio_ogg/win.ogg"})");
    EXPECT_TRUE(player->loadConfig());
    EXPECT_TRUE(player->loadConfig());
    EXPECT_EQ(player->table(),
              (std::map<std::string, std::string>{{"btn-click", "audio_ogg/click.ogg"},
                                                  {"fx-win", "audio_ogg/win.ogg"}}));
}

// Load order decides a shared name, not the table it comes from: bingo wins when loaded second,
// and loading the audio table again takes the name back.
TEST_F(AudioPlayerTest, ANameInBothTablesTakesThePathOfTheTableLoadedLast) {
    writeAsset("audio_ogg/audio_ogg.json",
               R"({"fx-popup": "audio_ogg/popup.ogg", "only-audio": "audio_ogg/a.ogg"})");
    writeAsset("bingo_ogg/bingo_ogg.json",
               R"({"fx-popup": "bingo_ogg/popup.ogg", "only-bingo": "bingo_ogg/b.ogg"})");

    player->loadConfig();
    player->loadBingoConfig();
    EXPECT_EQ(player->pathForKey("fx-popup"), "bingo_ogg/popup.ogg");
    EXPECT_EQ(player->pathForKey("only-audio"), "audio_ogg/a.ogg") << "tables add up";
    EXPECT_EQ(player->pathForKey("only-bingo"), "bingo_ogg/b.ogg");

    player->loadConfig();
    EXPECT_EQ(player->pathForKey("fx-popup"), "audio_ogg/popup.ogg");
    // The names are fx-popup, only-audio and only-bingo: the reload replaced one value and removed
    // nothing.
    EXPECT_EQ(player->table().size(), 3u);
}

// Both loaders return true even when nothing could be read, so the result does not tell a caller
// that the table was filled; only the map does.
TEST_F(AudioPlayerTest, AMissingOrBrokenTableLeavesTheMapAsItWas) {
    writeAsset("audio_ogg/audio_ogg.json", R"({"fx-win": "audio_ogg/win.ogg"})");
    player->loadConfig();
    EXPECT_TRUE(player->loadBingoConfig()) << "a missing table still reports success";

    // One object holding 1001 open arrays: a parser that limits nesting to 1000 gives up on the
    // depth before it reaches the missing end.
    const std::string nestedTooDeep = "{\"fx-win\": " + std::string(1001, '[');
    // Besides the cut-off and empty texts, the array and the bare string are valid JSON whose root
    // is not an object. Each must leave the entry from the first load in place.
    for (const std::string& broken : {std::string("{\"fx-win\": "), std::string("[\"fx-win\"]"),
                                      std::string(), std::string("\"text\""), nestedTooDeep}) {
        writeAsset("audio_ogg/audio_ogg.json", broken);
        EXPECT_TRUE(player->loadConfig()) << broken;
        EXPECT_EQ(player->table(),
                  (std::map<std::string, std::string>{{"fx-win", "audio_ogg/win.ogg"}}))
            << broken;
    }
}

// Only the string member is kept. An array, object or null is passed over without giving up on the
// rest of the table.
TEST_F(AudioPlayerTest, MembersThatAreNotPathsAreSkipped) {
    writeAsset("audio_ogg/audio_ogg.json",
               R"({"ok": "audio_ogg/ok.ogg", "list": ["x"], "obj": {"a": 1}, "none": null})");
    player->loadConfig();
    EXPECT_EQ(player->table(), (std::map<std::string, std::string>{{"ok", "audio_ogg/ok.ogg"}}));
}

TEST_F(AudioPlayerTest, AKnownNamePlaysItsFileAndAnUnknownNamePlaysNothing) {
    writeAsset("audio_ogg/audio_ogg.json",
               R"({"fx-win": "audio_ogg/win.ogg", "theme": "audio_ogg/theme.ogg"})");
    player->loadConfig();

    unsigned played = player->playEffectByKey("fx-win");
    unsigned looped = player->playEffectByKey("fx-win", true);
    // 0 means nothing was started, and the unknown name must not reach the backend: three effect
    // requests leave two recorded effects.
    EXPECT_EQ(player->playEffectByKey("no-such-sound"), 0u);
    player->playBackgroundMusicByKey("no-such-music", true);
    player->playBackgroundMusicByKey("theme", true);

    EXPECT_NE(played, 0u);
    EXPECT_NE(looped, 0u);
    auto record = recorder->takeRecord();
    ASSERT_EQ(record.effects.size(), 2u);
    EXPECT_EQ(record.effects[0].path, "audio_ogg/win.ogg");
    EXPECT_EQ(record.effects[0].id, played);
    EXPECT_FALSE(record.effects[0].loop);
    EXPECT_EQ(record.effects[1].id, looped);
    EXPECT_TRUE(record.effects[1].loop);
    ASSERT_EQ(record.calls.size(), 1u) << "only the known music was started";
    EXPECT_EQ(record.calls[0].call, RecordingAudioBackend::Call::PlayMusic);
    EXPECT_EQ(record.calls[0].path, "audio_ogg/theme.ogg");
    EXPECT_TRUE(record.calls[0].loop);
}

// Volume 0 does not suppress the start. The caller still gets a real id, so the effect can be
// stopped like an audible one.
TEST_F(AudioPlayerTest, WithTheSoundOffEffectsStillStartSilently) {
    writeAsset("audio_ogg/audio_ogg.json", R"({"btn-click": "audio_ogg/click.ogg"})");
    player->loadConfig();
    player->setEffectsVolume(0.0f);
    unsigned id = player->playEffectByKey("btn-click");

    EXPECT_NE(id, 0u);
    auto record = recorder->takeRecord();
    ASSERT_EQ(record.effects.size(), 1u);
    EXPECT_EQ(record.effects[0].id, id);
    EXPECT_FLOAT_EQ(record.effects[0].volume, 0.0f);
}

// Each control reaches the audio engine as the one call it names, with its value.
TEST_F(AudioPlayerTest, EachControlReachesTheEngineAsItsOwnCall) {
    using Call = RecordingAudioBackend::Call;
    // The control is a plain function pointer, so the lambdas can't capture anything; the effect
    // id, known only inside the loop, is passed as an argument.
    struct Case {
        const char* name;
        void (*control)(AudioPlayer*, unsigned effectId);
        Call call;
        float volume;  // for the volume calls
        bool withEffectId;
    };
    const Case cases[] = {
        {"pause music", [](AudioPlayer* p, unsigned) { p->pauseBackgroundMusic(); },
         Call::PauseMusic, 0.0f, false},
        {"resume music", [](AudioPlayer* p, unsigned) { p->resumeBackgroundMusic(); },
         Call::ResumeMusic, 0.0f, false},
        {"stop music", [](AudioPlayer* p, unsigned) { p->stopBackgroundMusic(); }, Call::StopMusic,
         0.0f, false},
        {"music volume", [](AudioPlayer* p, unsigned) { p->setBackgroundMusicVolume(0.25f); },
         Call::MusicVolume, 0.25f, false},
        {"stop one effect", [](AudioPlayer* p, unsigned id) { p->stopEffect(id); },
         Call::StopEffect, 0.0f, true},
        {"stop all effects", [](AudioPlayer* p, unsigned) { p->stopAllEffects(); },
         Call::StopAllEffects, 0.0f, false},
        {"pause all effects", [](AudioPlayer* p, unsigned) { p->pauseAllEffects(); },
         Call::PauseAllEffects, 0.0f, false},
        {"resume all effects", [](AudioPlayer* p, unsigned) { p->resumeAllEffects(); },
         Call::ResumeAllEffects, 0.0f, false},
        {"effects volume", [](AudioPlayer* p, unsigned) { p->setEffectsVolume(0.5f); },
         Call::EffectsVolume, 0.5f, false},
    };
    writeAsset("audio_ogg/audio_ogg.json",
               R"({"fx-win": "audio_ogg/win.ogg", "theme": "audio_ogg/theme.ogg"})");
    player->loadConfig();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Music and a looping effect are started anew for each case, because an earlier case may
        // have stopped or paused them.
        player->playBackgroundMusicByKey("theme", true);
        const unsigned effect = player->playEffectByKey("fx-win", true);
        // Drops the two starts, so that the record afterwards holds nothing but the control's own
        // call.
        recorder->takeRecord();

        c.control(player, effect);

        const auto record = recorder->takeRecord();
        EXPECT_TRUE(record.effects.empty());
        ASSERT_EQ(record.calls.size(), 1u);
        EXPECT_EQ(record.calls[0].call, c.call);
        // This is checked for each case, so a call that has no volume must be recorded with 0.
        EXPECT_FLOAT_EQ(record.calls[0].volume, c.volume);
        if (c.withEffectId) {
            EXPECT_EQ(record.calls[0].id, effect);
        }
    }
}

// Both tables have the same relative name and the same key, so the result shows which file was
// read. The stored path stays relative to the search directories.
TEST_F(AudioPlayerTest, ATableInTheWritableDirectoryWinsOverThePackagedOne) {
    writeAsset("audio_ogg/audio_ogg.json", R"({"fx-win": "audio_ogg/win.ogg"})");
    fs::create_directories(root / "writable" / "audio_ogg");
    std::ofstream(root / "writable" / "audio_ogg" / "audio_ogg.json")
        << R"({"fx-win": "audio_ogg/win-updated.ogg"})";
    player->loadConfig();
    EXPECT_EQ(player->pathForKey("fx-win"), "audio_ogg/win-updated.ogg");
}

}  // namespace
