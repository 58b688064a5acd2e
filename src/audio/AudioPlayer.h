// Plays sounds by short names ("btn-click", "fx-win") instead of file paths: a JSON
// table maps each name to a file, and the engine's audio engine plays it. The table is
// the only state kept here; sound on/off is the effects volume, which callers set.
// Main thread only.
#pragma once

#include <map>
#include <string>

class AudioPlayer {
public:
    static AudioPlayer* getInstance();

    // Adds the names of "audio_ogg/audio_ogg.json" to the table, replacing the path of a
    // name already there. A missing or unreadable table changes nothing. Always true.
    bool loadConfig();
    // The same for the alternative table "bingo_ogg/bingo_ogg.json".
    bool loadBingoConfig();

    // Plays the named file as background music; an unknown name does nothing.
    void playBackgroundMusicByKey(const std::string& name, bool loop);
    // Plays the named effect and returns its id; 0 (nothing played) for an unknown name.
    unsigned playEffectByKey(const std::string& name, bool loop);
    unsigned playEffectByKey(const std::string& name);

    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    void stopEffect(unsigned id);
    void setEffectsVolume(float volume);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Hands every sound of the table to the audio engine to load ahead of its first play
    // (a phone's sound pool cannot start a sound the moment it is loaded).
    void preloadEffects();
    // The backend keeps what it preloaded for the process, so there is nothing to unload.
    void unloadEffects();

    // The path the table holds for name, or "" when it holds none.
    std::string pathForKey(const std::string& name) const;
    const std::map<std::string, std::string>& table() const { return paths_; }
    // Forgets every name (tests, and hosts that swap their asset set).
    void resetTable() { paths_.clear(); }

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

private:
    AudioPlayer() = default;
    void loadTable(const char* file);

    std::map<std::string, std::string> paths_;  // sound name -> file path
};
