// SDL2_mixer behind the audio backend interface: opens the device, decodes each effect
// once into a cache keyed by its resolved path, keeps which effect id plays on which
// mixer channel (adding channels rather than dropping a sound), and streams the one
// music track.
#include "engine/platform/desktop/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
// Plays effects on mixer channels and one music track beside them. playEffect() resolves the path,
// takes the decoded chunk from chunks_, starts it and writes the id into channelIds_, where the
// index is the channel number and 0 means no id. A slot is not cleared when an effect ends by
// itself, so isEffectPlaying() also asks the mixer. create() opens SDL audio before the mixer, and
// the destructor closes them in reverse.
constexpr const char* kTag = "SdlAudioBackend";
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 128;

// Clamps to 0..1, scales to the mixer's 0..128 and rounds to nearest: 0.7 gives 89.6, plus 0.5 is
// 90.1, so 90.
int mixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

std::string resolve(const std::string& path) {
    return FileUtils::getInstance()->fullPathForFilename(path);
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_LOGW(kTag, "no audio: SDL audio init failed: %s", SDL_GetError());
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        // Ogg may still decode through the mixer's built-in decoder; loading will tell.
        ENGINE_LOGW(kTag, "Mix_Init(OGG): %s", Mix_GetError());
    }
    // The buffer holds 1024 sample frames, about 23 ms at 44100 Hz.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ENGINE_LOGW(kTag, "no audio: cannot open the device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    // Sized by the count the mixer reports, so each channel number it hands out is a valid index.
    backend->channelIds_.assign(Mix_AllocateChannels(kInitialChannels), 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Playback stops before any chunk is freed, because channels read from that memory, and the
    // chunks are freed while the device is still open.
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Two names that resolve to the same file share one chunk. Chunks stay until the destructor, so a
// playing channel's pointer remains valid. A failed load is not cached and is tried again next
// time.
Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    std::string full = resolve(path);
    if (full.empty()) {
        ENGINE_LOGW(kTag, "no effect file %s", path.c_str());
        return nullptr;
    }
    auto found = chunks_.find(full);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk) {
        ENGINE_LOGW(kTag, "cannot load effect %s: %s", full.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(full, chunk);
    return chunk;
}

bool SdlAudioBackend::preloadEffect(const std::string& path) {
    return chunkFor(path) != nullptr;
}

int SdlAudioBackend::channelOf(unsigned id) const {
    auto it = std::find(channelIds_.begin(), channelIds_.end(), id);
    // Id 0 marks an empty slot, so it must not match one. With slots {7, 0, 9}, id 9 gives channel
    // 2 and id 0 gives -1.
    if (id == 0 || it == channelIds_.end()) return -1;
    return static_cast<int>(it - channelIds_.begin());
}

bool SdlAudioBackend::isEffectPlaying(unsigned id) const {
    int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

// Doubles the channels until the sound starts: 16, 32, 64, then 128. Returns -1 if it still cannot
// start at the limit.
int SdlAudioBackend::startOnFreeChannel(Mix_Chunk* chunk, bool loop) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    while (channel < 0 && static_cast<int>(channelIds_.size()) < kMaxChannels) {
        // Every channel is busy: add more rather than dropping the sound.
        int more = std::min(kMaxChannels, static_cast<int>(channelIds_.size()) * 2);
        channelIds_.resize(Mix_AllocateChannels(more), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    return channel;
}

bool SdlAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float volume) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return false;
    int channel = startOnFreeChannel(chunk, loop);
    if (channel < 0) {
        ENGINE_LOGW(kTag, "cannot play effect %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    // A channel keeps the volume of its last effect, so it is set again for each start.
    Mix_Volume(channel, mixerVolume(volume));
    channelIds_[channel] = id;
    return true;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelIds_[channel] = 0;
}

void SdlAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
}

void SdlAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    Mix_Volume(-1, mixerVolume(volume));
}

void SdlAudioBackend::freeMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
}

void SdlAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = resolve(path);
    // A missing file returns before freeMusic(), so music already playing goes on.
    if (full.empty()) {
        ENGINE_LOGW(kTag, "no music file %s", path.c_str());
        return;
    }
    // Asking for the loaded track again skips the load and starts it over.
    if (full != musicPath_) {
        freeMusic();
        music_ = Mix_LoadMUS(full.c_str());
        // freeMusic() has already cleared musicPath_, so a later request for this path tries the
        // load again.
        if (!music_) {
            ENGINE_LOGW(kTag, "cannot load music %s: %s", full.c_str(), Mix_GetError());
            return;
        }
        musicPath_ = full;
    }
    // For music 1 means play once, whereas Mix_PlayChannel() counts extra repeats and takes 0 for
    // that; -1 loops forever in both.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        ENGINE_LOGW(kTag, "cannot play music %s: %s", full.c_str(), Mix_GetError());
    }
}

bool SdlAudioBackend::isBackgroundMusicPlaying() const {
    // The mixer still reports paused music as playing, so the pause state is checked as well.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioBackend::pauseBackgroundMusic() {
    Mix_PauseMusic();
}

void SdlAudioBackend::resumeBackgroundMusic() {
    Mix_ResumeMusic();
}

void SdlAudioBackend::stopBackgroundMusic() {
    // The track stays loaded, so playing the same path again needs no reload.
    Mix_HaltMusic();
}

void SdlAudioBackend::setBackgroundMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

}  // namespace engine
