// The host's sound output as the game library calls it. A phone's host plays effects with
// its sound pool and music with its media player; this one writes down every call, one
// line each ("playEffect 3 audio_ogg/btn-click.ogg false 1.0"), for the test to read.
package com.tarnwick.lib;

import java.util.ArrayList;
import java.util.List;

public final class SoundBridge {
    private static final List<String> calls = new ArrayList<>();

    private SoundBridge() {}

    private static synchronized void note(String call) {
        calls.add(call);
    }

    public static synchronized List<String> take() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    public static void preloadEffect(String path) {
        note("preloadEffect " + path);
    }

    public static boolean playEffect(int id, String path, boolean loop, float volume) {
        note("playEffect " + id + " " + path + " " + loop + " " + volume);
        return true;
    }

    public static void stopEffect(int id) {
        note("stopEffect " + id);
    }

    public static void stopAllEffects() {
        note("stopAllEffects");
    }

    public static void pauseAllEffects() {
        note("pauseAllEffects");
    }

    public static void resumeAllEffects() {
        note("resumeAllEffects");
    }

    public static void setEffectsVolume(float volume) {
        note("setEffectsVolume " + volume);
    }

    public static void playBackgroundMusic(String path, boolean loop) {
        note("playBackgroundMusic " + path + " " + loop);
    }

    public static void pauseBackgroundMusic() {
        note("pauseBackgroundMusic");
    }

    public static void resumeBackgroundMusic() {
        note("resumeBackgroundMusic");
    }

    public static void stopBackgroundMusic() {
        note("stopBackgroundMusic");
    }

    public static void setBackgroundMusicVolume(float volume) {
        note("setBackgroundMusicVolume " + volume);
    }
}
