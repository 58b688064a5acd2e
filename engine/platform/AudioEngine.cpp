// The audio engine's own part: it keeps the two volumes (clamped to 0-1, NaN taken as
// silence) and hands them to each new backend, numbers effects itself so callers get an
// id with or without a backend, and passes every other call to the backend the host set.
#include "engine/platform/AudioEngine.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {

namespace {
constexpr const char* kTag = "AudioEngine";

float clampVolume(float volume) {
    // NaN compares false everywhere; treat it as silence rather than letting it through.
    if (!(volume >= 0.0f)) return 0.0f;
    return std::min(volume, 1.0f);
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    reportedNoBackend_ = false;
    if (backend_) {
        backend_->setBackgroundMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
}

AudioBackend* AudioEngine::backend() {
    if (!backend_ && !reportedNoBackend_) {
        ENGINE_LOGW(kTag, "no audio backend set: sounds are silent");
        reportedNoBackend_ = true;
    }
    return backend_.get();
}

unsigned AudioEngine::nextEffectId() {
    ++lastEffectId_;
    if (lastEffectId_ == 0) ++lastEffectId_;  // 0 means "nothing played" to callers
    return lastEffectId_;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (AudioBackend* b = backend()) b->playBackgroundMusic(path, loop);
}

void AudioEngine::pauseBackgroundMusic() {
    if (AudioBackend* b = backend()) b->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (AudioBackend* b = backend()) b->resumeBackgroundMusic();
}

void AudioEngine::stopBackgroundMusic() {
    if (AudioBackend* b = backend()) b->stopBackgroundMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (AudioBackend* b = backend()) b->setBackgroundMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) {
    if (AudioBackend* b = backend()) b->preloadEffect(path);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    unsigned id = nextEffectId();
    if (AudioBackend* b = backend()) {
        if (!b->playEffect(id, path, loop, effectsVolume_)) {
            ENGINE_LOGW(kTag, "could not play effect %s", path.c_str());
        }
    }
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (AudioBackend* b = backend()) b->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    if (AudioBackend* b = backend()) b->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    if (AudioBackend* b = backend()) b->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    if (AudioBackend* b = backend()) b->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (AudioBackend* b = backend()) b->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
