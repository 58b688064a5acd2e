// A phone's buffer queue of three buffers, in framebuffers of the render thread's
// context (natives of the frame test's copy of the game library): swap() shows the back
// buffer and hands the oldest back, its contents lost or, with buffer age, kept.
package wordsearch.jvmtest;

final class BufferQueue {
    // They live in the game library, which GameRenderer loads.
    static {
        try {
            Class.forName("com.tarnwick.lib.GameRenderer", true, BufferQueue.class.getClassLoader());
        } catch (ClassNotFoundException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    private BufferQueue() {}

    static native boolean open(int width, int height, boolean keepsContents);
    static native void swap();
    // What the display shows, top row first, 0xRRGGBB each.
    static native int[] shown();
    // The picture the library means now, drawn whole apart from the queue.
    static native int[] meant();
    static native boolean lastFrameWhole();
    static native void close();
}
