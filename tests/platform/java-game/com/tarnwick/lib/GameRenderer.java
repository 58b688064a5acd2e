// The natives of the game library a host's renderer, view and activity call; the library
// is loaded from the path in the "wordsearch.library" property, as a host would load it
// with System.loadLibrary("wordsearch"). Every native but nativePrepareLaunch is called on
// the GL thread; that one may come first from any thread, while the surface is made.
package com.tarnwick.lib;

import java.util.concurrent.atomic.AtomicInteger;

public final class GameRenderer {
    static {
        System.load(System.getProperty("wordsearch.library"));
    }

    private static final AtomicInteger framesRequested = new AtomicInteger();

    private GameRenderer() {}

    // What the library calls, from any thread, when something off the GL thread wants a
    // frame; a phone's host calls its view's requestRender() here.
    public static void requestFrame() {
        framesRequested.incrementAndGet();
    }

    public static int framesRequested() {
        return framesRequested.get();
    }

    public static native void nativePrepareLaunch();
    public static native void nativeInit(int width, int height);
    public static native void nativeOnSurfaceChanged(int width, int height);
    public static native void nativeSetSwapBehaviour(boolean swapsEveryFrame, boolean keepsBackBuffer);
    public static native boolean nativeRender();
    public static native long nativeMillisUntilNextFrame();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeKeyBack();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
