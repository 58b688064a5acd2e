// Natives only the test's copy of the game library has: a GL context for the render
// thread, the picture read back, and what is on the screen (which screen, where a caption
// or picture is, the board, drawn nodes that leave the surface), in surface pixels.
package wordsearch.jvmtest;

final class TestNatives {
    // They live in the game library, which GameRenderer loads.
    static {
        try {
            Class.forName("com.tarnwick.lib.GameRenderer", true, TestNatives.class.getClassLoader());
        } catch (ClassNotFoundException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    private TestNatives() {}

    static native boolean openContext(int width, int height);
    static native void closeContext();
    static native int[] readPixels(int width, int height);
    static native String screen();
    static native float[] find(String captionOrPicture);
    static native String board();
    static native String offSurface(int width, int height);
    static native void useVirtualClock();
    static native void advanceClock(double seconds);
    static native String captions();
    static native void openPopup(String caption);
    static native String labelsCut();
    static native void startWorkerEvent();
    static native boolean workerDone();
}
