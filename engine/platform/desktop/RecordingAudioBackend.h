// A silent audio backend that writes down what it is asked to play: the headless host
// uses it so scripted sessions and tests can see which sounds a player would hear, and
// at what volume. The record grows until it is taken.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/AudioBackend.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
public:
    struct StartedEffect {
        std::string path;
        // The file the engine's search finds for path when the effect starts (the
        // writable directory before the packaged assets, as a playing backend opens it);
        // empty when there is none.
        std::string file;
        unsigned id = 0;
        bool loop = false;
        float volume = 0.0f;  // the effects volume when it started
    };

    enum class Call {
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        MusicVolume,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        EffectsVolume
    };
    // Every call other than an effect start; only the fields the call has are set.
    struct OtherCall {
        Call call = Call::PlayMusic;
        std::string path;
        bool loop = false;
        float volume = 0.0f;
        unsigned id = 0;
    };

    struct Record {
        std::vector<StartedEffect> effects;
        std::vector<OtherCall> calls;
    };

    // Returns everything recorded since the last take and starts a new record.
    Record takeRecord();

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
    void add(OtherCall call);

    std::mutex mutex_;  // the headless host may read the record from its command thread
    Record record_;
};

}  // namespace engine
