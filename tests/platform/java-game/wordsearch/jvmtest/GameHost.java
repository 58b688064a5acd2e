// A host as an Android activity and its GL view are, without the Android SDK: one render
// thread that owns the GL context and makes every call into the game library (as a
// GLSurfaceView's thread does, the view's input posted to it), a surface of a size in
// pixels inside that context, frames on request, and the player's touches and back key
// given as MotionEvent and onKeyDown give them.
package wordsearch.jvmtest;

import com.tarnwick.lib.GameRenderer;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;

final class GameHost {
    // The context is made at least this many pixels square (more for a larger surface),
    // so the surface can turn in it.
    private static final int SMALLEST_CONTEXT_SIDE = 1280;
    private int contextSide = SMALLEST_CONTEXT_SIDE;

    // A daemon, so a session that fails before stop() does not keep the VM from shutting
    // down after it.
    private final ExecutorService glThread = Executors.newSingleThreadExecutor(task -> {
        Thread thread = new Thread(task, "GLThread");
        thread.setDaemon(true);
        return thread;
    });
    private int width;
    private int height;

    <T> T onGlThread(Callable<T> call) {
        try {
            return glThread.submit(call).get();
        } catch (ExecutionException e) {
            throw new AssertionError("the GL thread failed", e.getCause());
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError("interrupted", e);
        }
    }

    void onGlThread(Runnable run) {
        onGlThread(() -> {
            run.run();
            return null;
        });
    }

    int width() {
        return width;
    }

    int height() {
        return height;
    }

    // The activity starts the launch's GL-free half on a thread of its own (as onCreate
    // would) while the surface comes: a context is made current and the renderer's
    // callbacks run as GLSurfaceView runs them for a new context (onSurfaceCreated,
    // onSurfaceChanged), the first waiting for the half to be done.
    void start(int surfaceWidth, int surfaceHeight) {
        width = surfaceWidth;
        height = surfaceHeight;
        contextSide = Math.max(SMALLEST_CONTEXT_SIDE, Math.max(width, height));
        Thread preparing = new Thread(GameRenderer::nativePrepareLaunch, "LaunchPreparation");
        preparing.start();
        onGlThread(() -> {
            if (!TestNatives.openContext(contextSide, contextSide)) {
                throw new AssertionError("no GL context on the render thread");
            }
            // It reads back what the frames drew and shows no frame itself: a host that
            // swaps only drawn frames.
            GameRenderer.nativeSetSwapBehaviour(false, false);
            GameRenderer.nativeInit(width, height);
            GameRenderer.nativeOnSurfaceChanged(width, height);
        });
        try {
            preparing.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError("interrupted", e);
        }
        settle();
    }

    void stop() {
        onGlThread(TestNatives::closeContext);
        glThread.shutdown();
        try {
            if (!glThread.awaitTermination(60, TimeUnit.SECONDS)) {
                throw new AssertionError("the GL thread does not end");
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError("interrupted", e);
        }
    }

    // The context and everything in it is lost; a new one is made and the renderer is
    // initialised again, as after an activity came back without its context.
    void loseContext() {
        onGlThread(() -> {
            if (!TestNatives.openContext(contextSide, contextSide)) {
                throw new AssertionError("no new GL context");
            }
            GameRenderer.nativeInit(width, height);
            GameRenderer.nativeOnSurfaceChanged(width, height);
        });
    }

    void resize(int surfaceWidth, int surfaceHeight) {
        if (surfaceWidth > contextSide || surfaceHeight > contextSide) {
            throw new IllegalArgumentException("the surface must fit the context");
        }
        width = surfaceWidth;
        height = surfaceHeight;
        onGlThread(() -> GameRenderer.nativeOnSurfaceChanged(width, height));
    }

    boolean frame() {
        return onGlThread(GameRenderer::nativeRender);
    }

    long millisUntilNextFrame() {
        return onGlThread(GameRenderer::nativeMillisUntilNextFrame);
    }

    // What a host rendering when dirty sees of one frame it asked for: when (seconds of
    // the virtual clock since idling began) and whether it drew.
    interface FrameSeen {
        void seen(double second, boolean drawn);
    }

    // From now on the frames' clock is virtual and moves only as this host moves it. The
    // frame after a change of clock counts no time; it is drawn here, so the time the
    // host waits from now on is the game's.
    void useVirtualClock() {
        onGlThread(TestNatives::useVirtualClock);
        frame();
    }

    // A host rendering when dirty with no input for `seconds` of the virtual clock: after
    // each frame it asks when the next is wanted and renders then (moving the clock on to
    // that time; "at once" is the next display refresh), until the time is up or only
    // input could change the screen. Returns the second it stopped at.
    double idle(double seconds, FrameSeen seen) {
        final double refresh = 1.0 / 60.0;
        double now = 0;
        while (true) {
            long wait = millisUntilNextFrame();
            if (wait < 0) return now;
            double step = wait == 0 ? refresh : wait / 1000.0;
            if (now + step > seconds) {
                final double rest = seconds - now;
                onGlThread(() -> TestNatives.advanceClock(rest));
                return seconds;
            }
            onGlThread(() -> TestNatives.advanceClock(step));
            now += step;
            seen.seen(now, frame());
        }
    }

    String captions() {
        return onGlThread(TestNatives::captions);
    }

    String labelsCut() {
        return onGlThread(TestNatives::labelsCut);
    }

    void openPopup(String caption) {
        onGlThread(() -> TestNatives.openPopup(caption));
    }

    // The back key pressed `count` times with no frame between the presses, each answer
    // waited for on the GL thread as onKeyDown must; then the frames settle.
    boolean[] backBurst(int count) {
        boolean[] answers = onGlThread(() -> {
            boolean[] taken = new boolean[count];
            for (int i = 0; i < count; ++i) taken[i] = GameRenderer.nativeKeyBack();
            return taken;
        });
        settle();
        return answers;
    }

    // Frames until one is not drawn (nothing moves any more), a few milliseconds apart
    // so animations on the game's clock can end; at most two seconds of them.
    void settle() {
        for (int i = 0; i < 200; ++i) {
            if (!frame() && i > 0) return;
            sleep(10);
        }
    }

    // Frames a few milliseconds apart for the given time, drawn or not (a pause in an
    // animation draws nothing but the game's clock still runs).
    void runFor(long millis) {
        for (long waited = 0; waited < millis; waited += 10) {
            frame();
            sleep(10);
        }
        settle();
    }

    void pause() {
        onGlThread(GameRenderer::nativeOnPause);
    }

    void resume() {
        onGlThread(GameRenderer::nativeOnResume);
    }

    boolean back() {
        boolean taken = onGlThread(GameRenderer::nativeKeyBack);
        settle();
        return taken;
    }

    // ---- Fingers, as MotionEvent reports them -----------------------------------------

    void down(int id, float x, float y) {
        onGlThread(() -> GameRenderer.nativeTouchesBegin(id, x, y));
    }

    void up(int id, float x, float y) {
        onGlThread(() -> GameRenderer.nativeTouchesEnd(id, x, y));
    }

    // ACTION_MOVE with every pointer that is down: ids[i] is at (xs[i], ys[i]).
    void move(int[] ids, float[] xs, float[] ys) {
        onGlThread(() -> GameRenderer.nativeTouchesMove(ids, xs, ys));
        frame();
    }

    void cancel(int[] ids, float[] xs, float[] ys) {
        onGlThread(() -> GameRenderer.nativeTouchesCancel(ids, xs, ys));
    }

    void tap(float[] at) {
        down(0, at[0], at[1]);
        frame();
        up(0, at[0], at[1]);
        settle();
    }

    // One finger from one point to another in steps, a frame after each move.
    void drag(float[] from, float[] to, int steps) {
        down(0, from[0], from[1]);
        frame();
        for (int i = 1; i <= steps; ++i) {
            float t = (float) i / steps;
            move(new int[] {0}, new float[] {from[0] + (to[0] - from[0]) * t},
                    new float[] {from[1] + (to[1] - from[1]) * t});
        }
        up(0, to[0], to[1]);
        settle();
    }

    // ---- What is on the screen ------------------------------------------------------

    String screen() {
        return onGlThread(TestNatives::screen);
    }

    float[] find(String captionOrPicture) {
        float[] at = onGlThread(() -> TestNatives.find(captionOrPicture));
        if (at == null) {
            throw new AssertionError("\"" + captionOrPicture + "\" is not on " + screen());
        }
        return at;
    }

    Board board() {
        return Board.parse(onGlThread(TestNatives::board));
    }

    String offSurface() {
        return onGlThread(() -> TestNatives.offSurface(width, height));
    }

    // The picture on the surface now, top row first, 0xRRGGBB each.
    int[] pixels() {
        return onGlThread(() -> TestNatives.readPixels(width, height));
    }

    // Keeps the picture on the surface as NAME.png in the folder the "wordsearch.shots"
    // property names, when it names one, so a person can look at what the session saw.
    void shot(String name) {
        String folder = System.getProperty("wordsearch.shots", "");
        if (folder.isEmpty()) return;
        int[] rgb = pixels();
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        image.setRGB(0, 0, width, height, rgb, 0, width);
        try {
            ImageIO.write(image, "png", new File(folder, name + ".png"));
        } catch (IOException e) {
            throw new AssertionError("cannot keep the picture " + name, e);
        }
    }

    static void sleep(long millis) {
        try {
            Thread.sleep(millis);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
