// The engine's sound output on a phone: every call goes to a static method of the host's
// com.tarnwick.lib.SoundBridge, which plays effects with the platform's sound pool and
// the music with its media player:
//   preloadEffect(String path)                                   load ahead of playing
//   boolean playEffect(int id, String path, boolean loop, float volume)
//   stopEffect(int id), stopAllEffects(), pauseAllEffects(), resumeAllEffects()
//   setEffectsVolume(float volume)                               0 to 1, effects playing
//   playBackgroundMusic(String path, boolean loop), pauseBackgroundMusic(),
//   resumeBackgroundMusic(), stopBackgroundMusic(), setBackgroundMusicVolume(float)
// A path is the file the engine's search paths find: an absolute path for a file on disk
// (a newer sound the resource updater brought into the writable directory), else the
// path inside the application's packaged assets ("audio_ogg/btn-click.ogg"), or the
// name as given when neither has it. A missing SoundBridge, or a method of it, is logged
// by the JNI layer and skipped; playEffect then answers false.
#pragma once

#include <string>

#include "engine/platform/AudioBackend.h"

class JniAudioBackend : public engine::AudioBackend {
public:
    static constexpr const char* kBridgeClass = "com/tarnwick/lib/SoundBridge";

    // The path handed to Java for a name the engine was given.
    static std::string pathForHost(const std::string& path);

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;

    // True when SoundBridge took the call.
    bool preloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
};
