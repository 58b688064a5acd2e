// The engine's simple audio engine: one background music track and any number of short
// effects, played by file path. It hands every call to the AudioBackend the host chose
// at start-up; with none it logs once and stays silent, but still returns effect ids so
// callers behave the same. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/AudioBackend.h"

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Takes ownership; null removes the current backend (silence from then on).
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // The current backend, still owned by the engine; null when none is set.
    AudioBackend* getBackend() const { return backend_.get(); }

    void playBackgroundMusic(const std::string& path, bool loop = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    // Clamped to [0, 1].
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Hands the effect to the backend to load ahead of its first play.
    void preloadEffect(const std::string& path);
    // Returns the effect's id, never 0, even when the backend could not start it.
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Clamped to [0, 1]; at 0 effects still start, silently.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    AudioEngine() = default;
    // The backend to call, or null after logging (once) that there is none.
    AudioBackend* backend();
    unsigned nextEffectId();

    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned lastEffectId_ = 0;
    bool reportedNoBackend_ = false;
};

}  // namespace engine
