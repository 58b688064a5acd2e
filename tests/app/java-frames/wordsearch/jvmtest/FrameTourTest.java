// A GLSurfaceView over a phone's buffer queue (three buffers) shows, for every frame of a
// played tour, exactly the frame the library meant: each picture the display shows is
// compared, pixel for pixel, with the running scene drawn whole at that moment. Once with
// contents lost at every swap (each frame must be drawn whole), once with buffer age (a
// buffer comes back holding the frame of three swaps before, and a frame paints only what
// changed since). One session per method, each in a fresh VM; a failure throws.
package wordsearch.jvmtest;

import java.util.ArrayList;
import java.util.List;

public final class FrameTourTest {
    private static final int WIDTH = 360;
    private static final int HEIGHT = 640;

    private FrameTourTest() {}

    private static void check(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }

    // Compares every frame shown with the frame meant, and counts the frames painted in part.
    private static final class Checker implements SurfaceViewHost.Display {
        final List<String> wrong = new ArrayList<>();
        int inPart = 0;
        String step = "launch";

        @Override
        public void shown(int frame) {
            if (!BufferQueue.lastFrameWhole()) ++inPart;
            int[] shown = BufferQueue.shown();
            int[] meant = BufferQueue.meant();
            int differing = 0;
            int first = -1;
            for (int i = 0; i < shown.length; ++i) {
                if (shown[i] != meant[i]) {
                    if (first < 0) first = i;
                    ++differing;
                }
            }
            if (differing > 0 && wrong.size() < 10) {
                wrong.add("frame " + frame + " (" + step + "): " + differing + " pixels, the first at ("
                        + first % WIDTH + ", " + first / WIDTH + ")");
            }
        }
    }

    private static void playTour(boolean bufferAge) {
        Checker checker = new Checker();
        SurfaceViewHost host = new SurfaceViewHost(WIDTH, HEIGHT, bufferAge, checker);
        host.run(1.0);
        check(TestNatives.screen().startsWith("lobby"), "the lobby: " + TestNatives.screen());
        checker.step = "to the band";
        host.tap(TestNatives.find("START GAME"));
        host.run(0.5);
        checker.step = "a category";
        host.tap(TestNatives.find("Animals"));
        host.run(0.5);
        check(TestNatives.screen().startsWith("play"), "a puzzle: " + TestNatives.screen());
        Board board = Board.parse(TestNatives.board());
        for (int w = 0; w < 2; ++w) {
            checker.step = "finding " + board.words.get(w);
            int[][] ends = board.locate(board.words.get(w));
            host.drag(board.cell(ends[0][0], ends[0][1]), board.cell(ends[1][0], ends[1][1]), 6);
        }
        checker.step = "a drag that spells nothing";
        host.drag(board.cell(0, 0), board.cell(board.rows.size() - 1, board.rows.size() - 1), 8);
        checker.step = "the clock, nobody touching";
        host.run(2.5);
        checker.step = "the pause and back";
        check(host.back(), "back opens the pause");
        host.run(0.5);
        check(host.back(), "back resumes");
        host.run(1.2);
        int shown = host.framesShown();
        host.close();
        check(checker.wrong.isEmpty(), "frames shown unlike the frames meant: " + checker.wrong);
        check(shown > 60, "frames shown: " + shown);
        System.out.println("frames shown: " + shown + ", painted in part: " + checker.inPart);
        if (bufferAge) {
            check(checker.inPart > shown / 3, "with buffer age most frames paint in part: "
                    + checker.inPart + " of " + shown);
        } else {
            check(checker.inPart == 0, "with contents lost every frame is whole: " + checker.inPart);
        }
    }

    public static void contentsLostAtEverySwap() {
        playTour(false);
    }

    public static void buffersComingBackThreeSwapsOld() {
        playTour(true);
    }
}
