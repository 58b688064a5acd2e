// The sound-name table, read whole from JSON through the engine's file utilities (a copy
// in the writable directory wins; a broken table changes nothing), and the calls that
// hand a name's file, or a control, to the engine's audio engine.
#include "audio/AudioPlayer.h"

#include <json/json.h>

#include <cstdlib>
#include <memory>

#include "base/JsonText.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace {
constexpr const char* kTag = "AudioPlayer";
constexpr const char* kTableFile = "audio_ogg/audio_ogg.json";
constexpr const char* kBingoTableFile = "bingo_ogg/bingo_ogg.json";

engine::AudioEngine* audio() {
    return engine::AudioEngine::getInstance();
}

// Parses the whole file first, so a broken table leaves the map untouched.
bool parseTable(const char* file, Json::Value& root) {
    ssize_t size = 0;
    // The buffer is the caller's to release with free(), which the deleter does on every return
    // path.
    std::unique_ptr<unsigned char, decltype(&std::free)> data(
        engine::FileUtils::getInstance()->getFileData(file, "rb", &size), &std::free);
    if (!data) {
        ENGINE_LOGW(kTag, "no sound table %s", file);
        return false;
    }
    const char* begin = reinterpret_cast<const char*>(data.get());
    std::string errors;
    // The text is bounded by the size read, not by a terminating zero.
    if (!parseJsonText(begin, begin + size, root, &errors)) {
        ENGINE_LOGW(kTag, "cannot parse %s: %s", file, errors.c_str());
        return false;
    }
    // Text such as [1, 2] is valid JSON but has no member names, which loadTable goes on to list.
    if (!root.isObject()) {
        ENGINE_LOGW(kTag, "%s is not a JSON object", file);
        return false;
    }
    return true;
}
}  // namespace

AudioPlayer* AudioPlayer::getInstance() {
    static AudioPlayer instance;
    return &instance;
}

// Merges the file's entries into paths_ and removes none. With {"a": "x.ogg", "b": 3}, a is stored
// and b is logged and skipped.
void AudioPlayer::loadTable(const char* file) {
    Json::Value root;
    if (!parseTable(file, root)) return;
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& value = root[name];
        if (!value.isString()) {
            ENGINE_LOGW(kTag, "%s: sound %s has no file path", file, name.c_str());
            continue;
        }
        // A name already in the map takes the new path, so the table loaded last wins.
        paths_[name] = value.asString();
    }
}

// Returns true whatever loadTable met; a missing or broken table shows only in the log.
bool AudioPlayer::loadConfig() {
    loadTable(kTableFile);
    return true;
}

// Fills the same map as loadConfig, so the two tables share one set of names.
bool AudioPlayer::loadBingoConfig() {
    loadTable(kBingoTableFile);
    return true;
}

// Covers only the names loaded so far, so the tables must be loaded first. The map does not tell
// music from effects, so every path is handed over as an effect.
void AudioPlayer::preloadEffects() {
    for (const auto& [name, path] : paths_) audio()->preloadEffect(path);
}

// An unknown name gives an empty string. Using find keeps the lookup from adding an entry that
// preloadEffects would then walk.
std::string AudioPlayer::pathForKey(const std::string& name) const {
    auto found = paths_.find(name);
    return found == paths_.end() ? std::string() : found->second;
}

// An unknown name returns before the engine is called, so whatever music is playing goes on.
void AudioPlayer::playBackgroundMusicByKey(const std::string& name, bool loop) {
    auto found = paths_.find(name);
    if (found == paths_.end()) return;
    audio()->playBackgroundMusic(found->second, loop);
}

// Returns the engine's id for the sound, which stopEffect takes, or 0 without calling the engine
// when the name is unknown.
unsigned AudioPlayer::playEffectByKey(const std::string& name, bool loop) {
    auto found = paths_.find(name);
    if (found == paths_.end()) return 0;
    return audio()->playEffect(found->second, loop);
}

unsigned AudioPlayer::playEffectByKey(const std::string& name) {
    return playEffectByKey(name, false);
}

// This and the controls below go straight to the engine without looking at the table, so they work
// whether or not one was loaded.
void AudioPlayer::pauseBackgroundMusic() {
    audio()->pauseBackgroundMusic();
}

void AudioPlayer::resumeBackgroundMusic() {
    audio()->resumeBackgroundMusic();
}

void AudioPlayer::stopBackgroundMusic() {
    audio()->stopBackgroundMusic();
}

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    audio()->setBackgroundMusicVolume(volume);
}

void AudioPlayer::stopEffect(unsigned id) {
    audio()->stopEffect(id);
}

void AudioPlayer::setEffectsVolume(float volume) {
    audio()->setEffectsVolume(volume);
}

void AudioPlayer::stopAllEffects() {
    audio()->stopAllEffects();
}

void AudioPlayer::pauseAllEffects() {
    audio()->pauseAllEffects();
}

void AudioPlayer::resumeAllEffects() {
    audio()->resumeAllEffects();
}

void AudioPlayer::unloadEffects() {}
