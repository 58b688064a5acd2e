// The host's interstitial ads as the game library calls them. On a phone showing one
// starts an activity over the game's, which pauses the game's activity and resumes it
// when the ad is closed; this one writes down every call and marks the ad as opened, and
// the test's host then pauses and resumes the game as the activity's lifecycle would.
package com.tarnwick.ads;

import java.util.ArrayList;
import java.util.List;

public final class AdsController {
    private static final List<String> calls = new ArrayList<>();
    private static boolean loaded;
    private static boolean opened;

    private AdsController() {}

    private static synchronized void note(String call) {
        calls.add(call);
    }

    public static synchronized List<String> take() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    // Whether an interstitial is loaded, as IsReady answers.
    public static synchronized void setLoaded(boolean isLoaded) {
        loaded = isLoaded;
    }

    // Whether an ad was opened since the last ask; the ask forgets it.
    public static synchronized boolean takeOpened() {
        boolean was = opened;
        opened = false;
        return was;
    }

    public static void cacheInterstitial() {
        note("cacheInterstitial");
    }

    public static synchronized void showInterstitial() {
        note("showInterstitial");
        opened = true;
    }

    public static synchronized void showDirectly() {
        note("showDirectly");
        opened = true;
    }

    public static synchronized int IsReady(String platform) {
        note("IsReady");
        return loaded ? 1 : 0;
    }

    public static synchronized int IsShow(String platform) {
        return opened ? 1 : 0;
    }
}
