// The sound output behind AudioEngine. A host picks one at start-up (SDL2_mixer on the
// desktop, a silent recorder in the headless host and tests, the platform's player on a
// device); the engine core itself never touches a sound library. Paths are handed over as
// the caller named them; a backend resolves them against the file search paths itself.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    // 0.0 (silent) to 1.0 (full).
    virtual void setBackgroundMusicVolume(float volume) = 0;

    // Readies an effect that will be played soon: a backend that can start a sound only
    // some time after loading it (a phone's sound pool) loads it now; others may. False
    // when the backend knows the sound cannot be played.
    virtual bool preloadEffect(const std::string& /*path*/) { return true; }
    // Starts an effect under the id the engine chose, at the given effects volume.
    // Returns false when the sound could not be started (missing or undecodable file).
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, float volume) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Applies to the effects playing now; later ones get the volume in playEffect.
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace engine
