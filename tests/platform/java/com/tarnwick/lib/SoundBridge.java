package com.tarnwick.lib;

import com.tarnwick.test.CallLog;

// Stand-in for the host's sound output: records each call; an effect whose path starts
// with "missing" cannot be played.
public final class SoundBridge {
    private SoundBridge() {}

    public static void preloadEffect(String path) {
        CallLog.add("SoundBridge.preloadEffect(" + path + ")");
    }

    public static boolean playEffect(int id, String path, boolean loop, float volume) {
        CallLog.add("SoundBridge.playEffect(" + id + ", " + path + ", " + loop + ", " + volume + ")");
        return !path.startsWith("missing");
    }

    public static void stopEffect(int id) {
        CallLog.add("SoundBridge.stopEffect(" + id + ")");
    }

    public static void stopAllEffects() {
        CallLog.add("SoundBridge.stopAllEffects()");
    }

    public static void pauseAllEffects() {
        CallLog.add("SoundBridge.pauseAllEffects()");
    }

    public static void resumeAllEffects() {
        CallLog.add("SoundBridge.resumeAllEffects()");
    }

    public static void setEffectsVolume(float volume) {
        CallLog.add("SoundBridge.setEffectsVolume(" + volume + ")");
    }

    public static void playBackgroundMusic(String path, boolean loop) {
        CallLog.add("SoundBridge.playBackgroundMusic(" + path + ", " + loop + ")");
    }

    public static void pauseBackgroundMusic() {
        CallLog.add("SoundBridge.pauseBackgroundMusic()");
    }

    public static void resumeBackgroundMusic() {
        CallLog.add("SoundBridge.resumeBackgroundMusic()");
    }

    public static void stopBackgroundMusic() {
        CallLog.add("SoundBridge.stopBackgroundMusic()");
    }

    public static void setBackgroundMusicVolume(float volume) {
        CallLog.add("SoundBridge.setBackgroundMusicVolume(" + volume + ")");
    }
}
