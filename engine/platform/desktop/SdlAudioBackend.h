// Desktop sound output through SDL2_mixer: effects are decoded whole (Mix_LoadWAV) and
// kept in a cache by resolved path, background music is streamed (Mix_LoadMUS). Paths
// are resolved through FileUtils, so a downloaded file in the writable directory wins
// over the packaged one. SDL2_mixer is process-wide: keep one instance at a time.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null (after logging why) when SDL has no usable output.
    static std::unique_ptr<SdlAudioBackend> create();
    ~SdlAudioBackend() override;

    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Decodes the effect into the cache ahead of its first play; false when the file is
    // missing or cannot be decoded.
    bool preloadEffect(const std::string& path) override;
    bool isEffectPlaying(unsigned id) const;
    bool isBackgroundMusicPlaying() const;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;

    bool playEffect(unsigned id, const std::string& path, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    SdlAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    int channelOf(unsigned id) const;
    int startOnFreeChannel(Mix_Chunk* chunk, bool loop);
    void freeMusic();

    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // owned, by resolved path
    std::vector<unsigned> channelIds_;  // the effect id last started on each channel
    Mix_Music* music_ = nullptr;        // owned
    std::string musicPath_;
};

}  // namespace engine
