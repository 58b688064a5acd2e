// The sound calls of JniAudioBackend.h, each one static call into SoundBridge through
// JniHelpers, with the engine's file name turned into the file the host can open.
#include "platform/JniAudioBackend.h"

#include <cstring>

#include "engine/platform/FileUtils.h"
#include "platform/JniHelpers.h"

namespace {

// Music and effects take the same route: file names pass through pathForHost() and effect ids
// through javaId() before the static call. No record of playing sounds is kept here, so an effect
// is known to the host only by its id, and starting and stopping it must convert that id alike.
constexpr const char* kBridge = JniAudioBackend::kBridgeClass;

// Effect ids are small counters; Java takes them as int.
int javaId(unsigned id) {
    // Clearing the top bit keeps the result from ever being negative: 5 stays 5, while 0x80000001
    // becomes 1. Two ids that differ only in that bit would therefore name the same effect.
    return static_cast<int>(id & 0x7fffffffu);
}

}  // namespace

std::string JniAudioBackend::pathForHost(const std::string& path) {
    const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(path);
    // Found nowhere: the name goes on unchanged and the host decides what to do with it.
    if (full.empty()) return path;
    const size_t prefix = std::strlen(engine::FileUtils::kPackagedPrefix);
    // Only the start of the path is compared. The packaged prefix followed by
    // "audio_ogg/btn-click.ogg" yields just "audio_ogg/btn-click.ogg", while a path on disk fails
    // the test and is returned whole.
    if (full.compare(0, prefix, engine::FileUtils::kPackagedPrefix) == 0) {
        return full.substr(prefix);
    }
    return full;
}

void JniAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    JniHelpers::callStaticVoidMethodWithFlag(kBridge, "playBackgroundMusic", pathForHost(path),
                                             loop);
}

void JniAudioBackend::pauseBackgroundMusic() {
    JniHelpers::callStaticVoidMethod(kBridge, "pauseBackgroundMusic");
}

void JniAudioBackend::resumeBackgroundMusic() {
    JniHelpers::callStaticVoidMethod(kBridge, "resumeBackgroundMusic");
}

void JniAudioBackend::stopBackgroundMusic() {
    JniHelpers::callStaticVoidMethod(kBridge, "stopBackgroundMusic");
}

void JniAudioBackend::setBackgroundMusicVolume(float volume) {
    JniHelpers::callStaticVoidMethod(kBridge, "setBackgroundMusicVolume", volume);
}

bool JniAudioBackend::preloadEffect(const std::string& path) {
    // The result tells whether the call was made, not whether the sound has loaded.
    return JniHelpers::callStaticVoidMethod(kBridge, "preloadEffect", pathForHost(path));
}

bool JniAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float volume) {
    // Here the result is the host's own boolean, unlike that of preloadEffect().
    return JniHelpers::callStaticBooleanMethod(kBridge, "playEffect", javaId(id), pathForHost(path),
                                               loop, volume);
}

void JniAudioBackend::stopEffect(unsigned id) {
    // Uses the same conversion as playEffect(); passing the raw id could miss the effect that was
    // started.
    JniHelpers::callStaticVoidMethod(kBridge, "stopEffect", javaId(id));
}

void JniAudioBackend::stopAllEffects() {
    JniHelpers::callStaticVoidMethod(kBridge, "stopAllEffects");
}

void JniAudioBackend::pauseAllEffects() {
    JniHelpers::callStaticVoidMethod(kBridge, "pauseAllEffects");
}

void JniAudioBackend::resumeAllEffects() {
    JniHelpers::callStaticVoidMethod(kBridge, "resumeAllEffects");
}

void JniAudioBackend::setEffectsVolume(float volume) {
    // The volume is not clamped here, so keeping it within 0 to 1 is up to the caller.
    JniHelpers::callStaticVoidMethod(kBridge, "setEffectsVolume", volume);
}
