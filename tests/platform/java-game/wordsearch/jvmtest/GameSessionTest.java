// The game played in a real JVM through the library's natives only, one session per
// method, each run in a fresh VM by the native test program: a host starts the renderer
// on its GL thread, plays the screens by touches and the back key as a player would,
// pauses, turns the surface, loses its context; what it sees is read back through the
// test natives and the sounds through its own SoundBridge. A failure throws.
package wordsearch.jvmtest;

import com.tarnwick.ads.AdsController;
import com.tarnwick.lib.AssetReader;
import com.tarnwick.lib.GameRenderer;
import com.tarnwick.lib.SoundBridge;
import java.io.File;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

public final class GameSessionTest {
    private static final String PAUSE_BUTTON = "common/play/wordsearch_play_pause.png";
    private static final String CATEGORY = "Animals";

    private GameSessionTest() {}

    private static void check(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }

    private static void expectScreen(GameHost host, String expected) {
        String shown = host.screen();
        check(shown.equals(expected), "expected the " + expected + " screen, shown: " + shown);
    }

    private static GameHost launch(int width, int height) {
        GameHost host = new GameHost();
        host.start(width, height);
        expectScreen(host, "lobby 1");
        return host;
    }

    private static void openPuzzle(GameHost host) {
        host.tap(host.find("START GAME"));
        expectScreen(host, "band 1");
        host.tap(host.find(CATEGORY));
        expectScreen(host, "play 1");
    }

    private static void findWord(GameHost host, Board board, String word) {
        int[][] ends = board.locate(word);
        host.drag(board.cell(ends[0][0], ends[0][1]), board.cell(ends[1][0], ends[1][1]), 8);
    }

    // The effects played since the last take, as the paths SoundBridge was given.
    private static List<String> effectsPlayed() {
        List<String> paths = new ArrayList<>();
        for (String call : SoundBridge.take()) {
            String[] f = call.split(" ");
            if (f[0].equals("playEffect")) paths.add(f[2]);
        }
        return paths;
    }

    // Whether the picture reaches the surface's edges: no edge row or column is left in
    // the clear colour (black), as it would be beside a world that does not fill it.
    private static boolean coversTheSurface(GameHost host) {
        int[] rgb = host.pixels();
        int w = host.width();
        int h = host.height();
        int[][] edges = {{0, 0, 1, 0, w}, {0, h - 1, 1, 0, w}, {0, 0, 0, 1, h}, {w - 1, 0, 0, 1, h}};
        for (int[] e : edges) {
            boolean allClear = true;
            for (int i = 0; i < e[4] && allClear; ++i) {
                allClear = rgb[(e[1] + e[3] * i) * w + e[0] + e[2] * i] == 0;
            }
            if (allClear) return false;
        }
        return true;
    }

    public static void playsAPuzzleToTheResult() {
        GameHost host = launch(720, 1280);
        List<String> launchCalls = SoundBridge.take();
        check(launchCalls.contains("preloadEffect audio_ogg/btn-click.ogg")
                        && launchCalls.contains("preloadEffect audio_ogg/win-short_6.ogg"),
                "the launch preloads the effects: " + launchCalls);
        check(launchCalls.contains("setEffectsVolume 1.0"),
                "the launch applies the stored sound choice: " + launchCalls);
        check(AssetReader.reads() > 0, "the packaged files come through the asset reader");

        openPuzzle(host);
        Board board = host.board();
        List<String> expected = new ArrayList<>(
                Arrays.asList("audio_ogg/btn-click.ogg", "audio_ogg/btn-click.ogg"));
        for (int i = 0; i < board.words.size(); ++i) {
            findWord(host, board, board.words.get(i));
            if (i + 1 < board.words.size()) {
                Board now = host.board();
                check(now.foundCount() == i + 1, board.words.get(i) + " is found: " + now.found);
            }
            expected.add("audio_ogg/move_chip.ogg");
            expected.add("audio_ogg/fx-win.ogg");
        }
        expected.add("audio_ogg/win-short_6.ogg");
        host.runFor(1500);  // the win's celebration, then the result
        expectScreen(host, "result 1");
        host.shot("result");
        check(host.find("Congratulations") != null, "the result tells of the win");
        List<String> played = effectsPlayed();
        check(played.equals(expected), "the sounds played: " + played + ", expected " + expected);
        File records = new File(System.getProperty("wordsearch.data"), "data.db");
        check(records.isFile(), "the result is stored in the host's writable directory");
        host.stop();
    }

    public static void theBackKeyTakesEachScreenBackOneStep() {
        GameHost host = launch(720, 1280);
        check(!host.back(), "the lobby leaves the back key to the host");
        expectScreen(host, "lobby 1");
        host.tap(host.find("START GAME"));
        check(host.back(), "the band takes the back key");
        expectScreen(host, "lobby 1");
        openPuzzle(host);
        String letters = host.board().rows.toString();
        check(host.back(), "play takes the back key");
        expectScreen(host, "pause 2");
        check(host.back(), "the pause takes the back key");
        expectScreen(host, "play 1");
        check(host.board().rows.toString().equals(letters), "the same game resumes");
        host.tap(host.find(PAUSE_BUTTON));
        expectScreen(host, "pause 2");
        host.tap(host.find("Setting"));
        expectScreen(host, "settings 3");
        check(host.back(), "the settings take the back key");
        expectScreen(host, "pause 2");
        host.stop();
    }

    public static void pauseStopsTheFramesAndResumeRestartsThem() {
        GameHost host = launch(720, 1280);
        openPuzzle(host);
        String letters = host.board().rows.toString();
        host.pause();
        float[] start = host.board().cell(0, 0);
        host.down(0, start[0], start[1]);
        check(!host.frame(), "no frame is drawn in the background");
        host.cancel(new int[] {0}, new float[] {start[0]}, new float[] {start[1]});
        host.resume();
        check(host.frame(), "the first frame after the return is drawn");
        host.settle();
        // The return finds the game under the pause screen, its clock stopped.
        expectScreen(host, "pause 2");
        host.tap(host.find("Resume"));
        expectScreen(host, "play 1");
        check(host.board().rows.toString().equals(letters), "the game is the one left");
        host.stop();
    }

    public static void theScreenStaysWholeAsTheSurfaceTurns() {
        GameHost host = launch(720, 1280);
        check(host.offSurface().isEmpty(), "the lobby is whole: " + host.offSurface());
        host.resize(1280, 720);
        check(host.frame(), "the turned surface is drawn at once");
        host.shot("lobby-turned");
        check(host.offSurface().isEmpty(), "the turned lobby is whole: " + host.offSurface());
        host.tap(host.find("START GAME"));
        expectScreen(host, "band 1");
        check(host.offSurface().isEmpty(), "the band made on its side is whole: " + host.offSurface());
        host.shot("band-on-its-side");
        check(coversTheSurface(host), "the band made on its side reaches every edge");
        host.resize(720, 1280);
        check(host.frame(), "the surface turned back is drawn at once");
        check(host.offSurface().isEmpty(), "the band turned back is whole: " + host.offSurface());
        host.shot("band-turned-back");
        host.tap(host.find(CATEGORY));
        expectScreen(host, "play 1");
        host.resize(1280, 720);
        host.frame();
        check(host.offSurface().isEmpty(), "the turned puzzle is whole: " + host.offSurface());
        Board board = host.board();
        findWord(host, board, board.words.get(0));
        check(host.board().found.get(0), "a word is found on the turned surface");
        host.shot("puzzle-turned");
        host.resize(720, 1280);
        host.frame();
        check(host.offSurface().isEmpty(), "the puzzle turned back is whole: " + host.offSurface());
        host.stop();
    }

    public static void aLostContextIsRebuiltPixelForPixel() {
        GameHost host = launch(720, 1280);
        int[] before = host.pixels();
        host.shot("lobby-before-lost-context");
        host.loseContext();
        check(host.frame(), "the new context gets a frame at once");
        int[] after = host.pixels();
        host.shot("lobby-after-lost-context");
        int differing = 0;
        for (int i = 0; i < before.length; ++i) differing += before[i] != after[i] ? 1 : 0;
        check(differing == 0, differing + " pixels differ after the context was rebuilt");
        host.stop();
    }

    public static void aSecondFingerDuringADragKeepsTheSelection() {
        GameHost host = launch(720, 1280);
        openPuzzle(host);
        Board board = host.board();
        int[][] word = board.locate(board.words.get(0));
        int[][] other = board.locate(board.words.get(1));
        float[] from = board.cell(word[0][0], word[0][1]);
        float[] to = board.cell(word[1][0], word[1][1]);
        float[] elsewhere = board.cell(other[0][0], other[0][1]);
        host.down(0, from[0], from[1]);
        host.frame();
        host.down(1, elsewhere[0], elsewhere[1]);
        host.frame();
        // Arrays a broken host might send: of unequal lengths (only the pairs all three
        // hold count) and none at all.
        host.move(new int[] {0, 1}, new float[] {from[0]}, new float[] {from[1], 0});
        host.cancel(null, null, null);
        host.move(new int[] {0, 1}, new float[] {to[0], elsewhere[0] + 5},
                new float[] {to[1], elsewhere[1] + 5});
        host.up(1, elsewhere[0] + 5, elsewhere[1] + 5);
        host.frame();
        check(host.board().foundCount() == 0, "lifting the second finger finds nothing");
        host.up(0, to[0], to[1]);
        host.settle();
        Board after = host.board();
        check(after.found.get(0) && after.foundCount() == 1,
                "the first finger's word is found: " + after.found);
        host.stop();
    }

    private static final Pattern CLOCK = Pattern.compile("(?m)^(\\d\\d):(\\d\\d)$");

    // The play screen's clock in seconds, or -1 when no clock shows.
    private static int clockSeconds(GameHost host) {
        Matcher m = CLOCK.matcher(host.captions());
        return m.find() ? Integer.parseInt(m.group(1)) * 60 + Integer.parseInt(m.group(2)) : -1;
    }

    // Renders when dirty through a blitz game with no input: the clock shows every second
    // counting down, the game ends at 60 s, and no frame is asked for otherwise but the
    // ad places' 10-second tick.
    public static void aHostRenderingWhenDirtyShowsTheClockAndTheBlitzEnd() {
        GameHost host = launch(720, 1280);
        float[] type = host.find("CLASSICAL");
        host.tap(new float[] {type[0] + type[2] / 2 + 40, type[1]});
        check(host.find("BLITZ") != null, "the lobby offers the blitz game");
        openPuzzle(host);
        host.useVirtualClock();
        int[] shown = {clockSeconds(host)};
        double[] lastChange = {0};
        double[] ended = {-1};
        int[] frames = {0};
        int[] idleFrames = {0};
        List<String> gaps = new ArrayList<>();
        host.idle(62, (second, drawn) -> {
            if (ended[0] >= 0) return;
            ++frames[0];
            if (!drawn) ++idleFrames[0];
            if (host.screen().startsWith("result")) {
                ended[0] = second;
                return;
            }
            int clock = clockSeconds(host);
            if (clock != shown[0]) {
                if (clock != shown[0] - 1 || (shown[0] < 59 && Math.abs(second - lastChange[0] - 1) > 0.02)) {
                    gaps.add(shown[0] + "->" + clock + " at " + second);
                }
                shown[0] = clock;
                lastChange[0] = second;
            }
        });
        check(gaps.isEmpty(), "the clock shows each second once, a second apart: " + gaps);
        check(ended[0] >= 59.0 && ended[0] <= 60.1, "the blitz game ends at 60 s: " + ended[0]);
        check(shown[0] == 0, "the clock reached 00:00: " + shown[0]);
        System.out.println("frames asked for in the blitz game: " + frames[0] + ", of them drawing nothing: "
                + idleFrames[0]);
        // One a second for the clock, the last of which ends the game; the ad places' tick
        // every 10 s draws nothing.
        check(frames[0] <= 60 + 7, "frames asked for in 60 s: " + frames[0]);
        check(idleFrames[0] <= 7, "frames that drew nothing: " + idleFrames[0]);
        host.settle();
        int[] later = {0};
        host.idle(60, (second, drawn) -> ++later[0]);
        check(later[0] <= 7, "a minute on the result screen asks for " + later[0] + " frames");
        host.stop();
    }

    // The entry ad of the lobby is an activity over the game: its closing pauses and
    // resumes the game, and that is no return from the background, so no second ad. A
    // real trip to the background after it is one.
    public static void closingTheEntryAdIsNotAReturnFromTheBackground() {
        AdsController.setLoaded(true);
        GameHost host = launch(720, 1280);
        check(AdsController.takeOpened(), "the first lobby entry shows the direct ad");
        host.pause();
        host.resume();
        host.settle();
        List<String> calls = AdsController.take();
        check(calls.stream().filter(c -> c.startsWith("show")).count() == 1,
                "one ad for the entry: " + calls);
        // The places' count-downs run out at the ad places' first tick, 10 s on.
        host.useVirtualClock();
        host.idle(11, (second, drawn) -> {});
        host.tap(host.find("START GAME"));
        check(host.back(), "the band goes back to the lobby");
        expectScreen(host, "lobby 1");
        check(AdsController.takeOpened(), "the lobby's place shows an interstitial");
        host.pause();
        host.resume();
        host.settle();
        calls = AdsController.take();
        check(calls.stream().filter(c -> c.startsWith("show")).count() == 1,
                "one ad for the second entry: " + calls);
        check(calls.stream().filter(c -> c.equals("IsReady")).count() == 1,
                "the return from the ad asks for none: " + calls);
        host.pause();
        host.resume();
        host.settle();
        calls = AdsController.take();
        check(calls.contains("showInterstitial"), "a real return from the background shows the foreground ad: " + calls);
        host.stop();
    }

    // Back presses in bursts of one to three with no frame between them: each acts on the
    // screen the press before it left and answers for itself; over a pop-up the first
    // closes the pop-up.
    public static void backPressesInBurstsEachTakeTheirOwnStep() {
        GameHost host = launch(720, 1280);
        host.tap(host.find("START GAME"));
        expectScreen(host, "band 1");
        check(Arrays.equals(host.backBurst(2), new boolean[] {true, false}),
                "two on the band: the lobby, then the host's");
        expectScreen(host, "lobby 1");
        openPuzzle(host);
        String letters = host.board().rows.toString();
        check(Arrays.equals(host.backBurst(3), new boolean[] {true, true, true}),
                "three in play: pause, resume, pause");
        expectScreen(host, "pause 2");
        check(Arrays.equals(host.backBurst(1), new boolean[] {true}), "one in the pause");
        expectScreen(host, "play 1");
        check(host.board().rows.toString().equals(letters), "the same game goes on");
        host.openPopup("A NOTICE");
        host.settle();
        check(Arrays.equals(host.backBurst(2), new boolean[] {true, true}),
                "over a pop-up: it closes, then the pause opens");
        expectScreen(host, "pause 2");
        check(!host.captions().contains("A NOTICE"), "the pop-up is closed");
        host.tap(host.find("Setting"));
        expectScreen(host, "settings 3");
        check(Arrays.equals(host.backBurst(3), new boolean[] {true, true, true}),
                "three in the settings over the pause: the pause, play, the pause");
        expectScreen(host, "pause 2");
        host.stop();
    }

    // On a tablet's surface every label of the lobby, the band, play and the pause holds
    // its glyphs in its box with the faces the session's fonts folder has; the pause is
    // kept as a picture named after them.
    public static void labelsHoldTheirGlyphsAt2048x1536() {
        String faces = System.getProperty("wordsearch.faces", "");
        GameHost host = launch(2048, 1536);
        check(host.labelsCut().isEmpty(), "the lobby's labels are whole: " + host.labelsCut());
        host.tap(host.find("START GAME"));
        expectScreen(host, "band 1");
        check(host.labelsCut().isEmpty(), "the band's labels are whole: " + host.labelsCut());
        host.tap(host.find(CATEGORY));
        expectScreen(host, "play 1");
        check(host.labelsCut().isEmpty(), "the play labels are whole: " + host.labelsCut());
        check(host.back(), "play takes the back key");
        expectScreen(host, "pause 2");
        check(host.labelsCut().isEmpty(), "the pause's labels are whole: " + host.labelsCut());
        host.shot("pause-2048x1536-" + faces);
        host.stop();
    }

    // Taps on the pixel rows around the separator under the first category's row each
    // start a puzzle of that category or of the one below; the pause names which.
    public static void tapsAcrossABandSeparatorStartOneOfItsTwoPuzzles() {
        GameHost host = launch(720, 1280);
        host.tap(host.find("START GAME"));
        float[] row = host.find(CATEGORY);
        float x = row[0];
        // The rows are 96 points high, 98 apart: the separator's 2 points lie 48 to 50
        // points below this row's middle (one pixel a point on this surface).
        List<String> seen = new ArrayList<>();
        for (float y = row[1] + 46.5f; y <= row[1] + 51.5f; y += 1.0f) {
            expectScreen(host, "band 1");
            host.tap(new float[] {x, y});
            String shown = host.screen();
            check(shown.equals("play 1"), "a tap at y = " + y + " starts a puzzle, shown: " + shown);
            check(host.back(), "play takes the back key");
            String category = host.captions().contains(CATEGORY + "\n") ? CATEGORY : "the next";
            seen.add(y + ": " + category);
            host.tap(host.find("Lobby"));
            expectScreen(host, "lobby 1");
            host.tap(host.find("START GAME"));
        }
        check(seen.get(0).endsWith(CATEGORY) && seen.get(seen.size() - 1).endsWith("the next"),
                "the rows above the separator's middle start its upper puzzle, below it the lower: "
                        + seen);
        host.stop();
    }

    // Waits up to two seconds for the condition; false when it never held.
    private static boolean within2s(java.util.function.BooleanSupplier condition) {
        for (int i = 0; i < 200; ++i) {
            if (condition.getAsBoolean()) return true;
            GameHost.sleep(10);
        }
        return condition.getAsBoolean();
    }

    // A worker's event (a download's) wakes a host rendering when dirty through its
    // requestFrame(), from the worker's thread, and asks for a frame at once, whose drain
    // lets the worker go on.
    public static void aWorkersEventWakesTheHost() {
        GameHost host = launch(720, 1280);
        int before = GameRenderer.framesRequested();
        host.onGlThread(TestNatives::startWorkerEvent);
        check(within2s(() -> GameRenderer.framesRequested() > before),
                "the worker's event asks the host for a frame");
        check(host.millisUntilNextFrame() == 0, "the waiting event wants a frame at once");
        host.frame();
        check(within2s(() -> host.onGlThread(TestNatives::workerDone)),
                "the frame delivers the event and the worker goes on");
        host.stop();
    }
}
