// The sound table as the game reads it: the input becomes audio_ogg/audio_ogg.json and
// AudioPlayer loads it through the engine's file utilities. Whatever the table holds,
// every name it yields must look up the path it was loaded with.
#include <cstdint>
#include <cstdlib>

#include "FuzzAssets.h"
#include "FuzzCheck.h"
#include "audio/AudioPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeAsset("audio_ogg/audio_ogg.json", data, size);
    AudioPlayer& player = *AudioPlayer::getInstance();
    player.resetTable();
    FUZZ_CHECK(player.loadConfig());
    for (const auto& entry : player.table()) {
        FUZZ_CHECK(player.pathForKey(entry.first) == entry.second);
    }
    return 0;
}
