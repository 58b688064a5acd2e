// Plays nothing: each call is appended to the record under a lock, so the headless
// host or a test can take the record while the game keeps playing.
#include "engine/platform/desktop/RecordingAudioBackend.h"

#include <utility>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
// Turns audio requests into entries of record_ instead of sound. Most methods fill an OtherCall
// from makeCall() and pass it to add(), while playEffect() writes to the separate effects list.
// The order within each list is kept, but not the order between an effect start and another call.
// mutex_ guards record_ wherever it is touched.
RecordingAudioBackend::OtherCall makeCall(RecordingAudioBackend::Call kind) {
    RecordingAudioBackend::OtherCall call;
    call.call = kind;
    return call;
}
}  // namespace

RecordingAudioBackend::Record RecordingAudioBackend::takeRecord() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping in an empty Record under the lock means that a call arriving at the same time lands
    // either in the returned record or in the next one, never in both.
    return std::exchange(record_, Record{});
}

// Takes the lock itself, so it must not be called with mutex_ already held.
void RecordingAudioBackend::add(OtherCall call) {
    std::lock_guard<std::mutex> lock(mutex_);
    record_.calls.push_back(std::move(call));
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    OtherCall call = makeCall(Call::PlayMusic);
    call.path = path;
    call.loop = loop;
    add(std::move(call));
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    add(makeCall(Call::PauseMusic));
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    add(makeCall(Call::ResumeMusic));
}

void RecordingAudioBackend::stopBackgroundMusic() {
    add(makeCall(Call::StopMusic));
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    OtherCall call = makeCall(Call::MusicVolume);
    call.volume = volume;
    add(std::move(call));
}

bool RecordingAudioBackend::playEffect(unsigned id, const std::string& path, bool loop,
                                       float volume) {
    // The lookup runs before the lock is taken, so a slow search does not hold up takeRecord(). An
    // effect whose file is not found is still recorded, with an empty file, and the call still
    // returns true.
    const std::string file = FileUtils::getInstance()->fullPathForFilename(path);
    std::lock_guard<std::mutex> lock(mutex_);
    record_.effects.push_back({path, file, id, loop, volume});
    return true;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    OtherCall call = makeCall(Call::StopEffect);
    call.id = id;
    add(std::move(call));
}

void RecordingAudioBackend::stopAllEffects() {
    add(makeCall(Call::StopAllEffects));
}

void RecordingAudioBackend::pauseAllEffects() {
    add(makeCall(Call::PauseAllEffects));
}

void RecordingAudioBackend::resumeAllEffects() {
    add(makeCall(Call::ResumeAllEffects));
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    OtherCall call = makeCall(Call::EffectsVolume);
    call.volume = volume;
    add(std::move(call));
}

}  // namespace engine
