// An Activity with a GLSurfaceView over a phone's buffer queue, as far as the game can
// tell, wired as docs/android.md's block wires it: the renderer below is that block's, line for
// line, over this view (requestRender) and a UI handler. As a GLSurfaceView does in
// RENDERMODE_WHEN_DIRTY, the GL thread runs the events queued to it, then, when a frame
// was asked for, onDrawFrame, and then swaps, whatever onDrawFrame did. Time is the game's
// virtual clock, moved on by tick(), so every run shows the same frames. Everything runs
// on the thread that made the context (the GL thread).
package wordsearch.jvmtest;

import com.tarnwick.lib.GameRenderer;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

final class SurfaceViewHost {
    // android.os.Handler on the UI thread, on the virtual clock.
    final class Handler {
        private final List<Object[]> delayed = new ArrayList<>();

        void postDelayed(Runnable r, long millis) {
            delayed.add(new Object[] {r, now + millis / 1000.0});
        }

        void removeCallbacks(Runnable r) {
            delayed.removeIf(entry -> entry[0] == r);
        }

        void runDue() {
            List<Object[]> due = new ArrayList<>();
            for (Object[] entry : delayed) {
                if ((Double) entry[1] <= now + 1e-9) due.add(entry);
            }
            delayed.removeAll(due);
            for (Object[] entry : due) ((Runnable) entry[0]).run();
        }
    }

    // The renderer of docs/android.md, as written there.
    final class Renderer {
        private final Handler ui = handler;
        private final Runnable frame = () -> view.requestRender();
        private boolean newContext;

        public void onSurfaceCreated() {
            newContext = true;
        }

        public void onSurfaceChanged(int w, int h) {
            if (newContext) {
                GameRenderer.nativeInit(w, h);
                newContext = false;
            }
            GameRenderer.nativeOnSurfaceChanged(w, h);
        }

        public void onDrawFrame() {
            GameRenderer.nativeRender(); // the view swaps what it drew
            final long wait = GameRenderer.nativeMillisUntilNextFrame();
            ui.removeCallbacks(frame);
            if (wait == 0) view.requestRender(); // something moves
            else if (wait > 0) ui.postDelayed(frame, wait); // the clock's next second, say
        } // -1: the next input asks
    }

    // What a frame checker is told of every frame the display shows.
    interface Display {
        void shown(int frame);
    }

    private final Handler handler = new Handler();
    private final SurfaceViewHost view = this;
    private final Renderer renderer = new Renderer();
    private final ArrayDeque<Runnable> events = new ArrayDeque<>();
    private final Display display;
    private boolean renderRequested = true;  // a new surface is drawn at once
    private double now = 0;
    private int frames = 0;
    final int width;
    final int height;

    SurfaceViewHost(int width, int height, boolean bufferAge, Display display) {
        this.width = width;
        this.height = height;
        this.display = display;
        if (!TestNatives.openContext(width, height)) throw new AssertionError("no GL context");
        if (!BufferQueue.open(width, height, bufferAge)) throw new AssertionError("no buffer queue");
        TestNatives.useVirtualClock();
        GameRenderer.nativePrepareLaunch();
        renderer.onSurfaceCreated();
        renderer.onSurfaceChanged(width, height);
    }

    void close() {
        BufferQueue.close();
        TestNatives.closeContext();
    }

    void requestRender() {
        renderRequested = true;
    }

    // The post of docs/android.md: queueEvent, then requestRender.
    void post(Runnable call) {
        events.add(call);
        requestRender();
    }

    int framesShown() {
        return frames;
    }

    // One pass of the GL thread after `seconds` of time: the UI thread's due callbacks,
    // the queued events, and a frame with its swap when one was asked for.
    void tick(double seconds) {
        now += seconds;
        TestNatives.advanceClock(seconds);
        handler.runDue();
        while (!events.isEmpty()) events.poll().run();
        if (!renderRequested) return;
        renderRequested = false;
        renderer.onDrawFrame();
        BufferQueue.swap();
        display.shown(++frames);
    }

    // Display refreshes of 1/60 s for the time.
    void run(double seconds) {
        for (int i = 0; i < Math.round(seconds * 60); ++i) tick(1.0 / 60.0);
    }

    // ---- The player, as onTouchEvent and onKeyDown post it ----------------------------

    void tap(float[] at) {
        post(() -> GameRenderer.nativeTouchesBegin(0, at[0], at[1]));
        run(0.1);
        post(() -> GameRenderer.nativeTouchesEnd(0, at[0], at[1]));
        run(0.5);
    }

    void drag(float[] from, float[] to, int steps) {
        post(() -> GameRenderer.nativeTouchesBegin(0, from[0], from[1]));
        tick(1.0 / 60.0);
        for (int i = 1; i <= steps; ++i) {
            float t = (float) i / steps;
            float[] xs = {from[0] + (to[0] - from[0]) * t};
            float[] ys = {from[1] + (to[1] - from[1]) * t};
            post(() -> GameRenderer.nativeTouchesMove(new int[] {0}, xs, ys));
            tick(1.0 / 60.0);
        }
        post(() -> GameRenderer.nativeTouchesEnd(0, to[0], to[1]));
        run(0.5);
    }

    boolean back() {
        final boolean[] taken = {false};
        post(() -> taken[0] = GameRenderer.nativeKeyBack());
        run(0.5);
        return taken[0];
    }
}
