// The hosts and the grid tool given what they cannot use: each says what is wrong and
// ends with its exit code (2 for bad arguments, 1 for what stops a start), and what only
// limits a run (a data directory that cannot be written) is said at start. The headless
// host's temporary data directory goes at SIGTERM and SIGINT as at a normal exit.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "HostProcess.h"
#include "support/ProgramCommand.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace {

using support::RunResult;

// A command line's standard output and standard error together.
RunResult runShell(const std::string& command) {
    return support::runCommand(command + " 2>&1");
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

const std::string kHeadless = support::programCommandLine(WORDSEARCH_HEADLESS_HOST);
const std::string kGrid = support::programCommandLine(WORDSEARCH_GRID_TOOL) + " --assets " +
                          quoted(WORDSEARCH_ASSETS_DIR);

struct ErrorCase {
    const char* name;
    std::string command;
    int exitCode;
    const char* said;
};

TEST(HostErrors, EachProblemIsSaidWithItsExitCode) {
    TempDir temp;
    ASSERT_FALSE(temp.path().empty());
    const ErrorCase cases[] = {
        {"headless without a command source", kHeadless + " --size 720x1280 </dev/null", 2,
         "give the commands with --script FILE or --stdin"},
        {"headless script that is a folder", kHeadless + " --script " + quoted(temp.path()), 2,
         "it is a folder, not a script"},
        {"headless script that is missing", kHeadless + " --script " + quoted(temp / "none"), 2,
         "cannot read"},
        // /sys is a folder no one may create files in, not even the superuser.
        {"headless data directory that cannot be written",
         "echo quit | " + kHeadless + " --stdin --data-dir /sys", 0,
         "the data directory /sys cannot be written"},
        {"headless density out of range", kHeadless + " --stdin --density 10 </dev/null", 2,
         "--density wants dots per inch from 40 to 2000"},
        // A landscape phone at 320 dpi gets a world twice its 360 dp tall, as wide as its
        // aspect: 1280 x 720 points.
        {"headless world at a landscape phone's density",
         "printf 'dump\\nquit\\n' | " + kHeadless + " --stdin --size 1280x720 --density 320", 0,
         "[0.0,0.0,1280.0,720.0]"},
        {"grid count above its bound", kGrid + " --count 100000001", 2,
         "--count wants a whole number from 1 to 100000000"},
        {"grid help states the bound", kGrid + " --help", 0, "from 1 to 100000000"},
        {"grid difficulty as the tool prints it", kGrid + " --difficulty HARD --category 3", 0,
         "HARD"},
        {"grid values after =", kGrid + " --difficulty=medium --count=2 --json", 0,
         "\"puzzles\":2"},
        {"grid value missing after =", kGrid + " --count=", 2, "--count needs a non-empty value"},
#ifdef WORDSEARCH_DESKTOP_HOST
        // SDL's D-Bus helper keeps an allocation LeakSanitizer cannot attribute (as in the
        // desktop host's other tests), so leak checking is off for the desktop host.
        {"desktop on a display that does not exist",
         "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 DISPLAY=:97 " +
             support::programCommandLine(WORDSEARCH_DESKTOP_HOST) + " --frames 1 --data-dir " +
             quoted(temp / "d"),
         1, "cannot open the X display \":97\" (DISPLAY)"},
        {"desktop without any display",
         "env -u WAYLAND_DISPLAY -u DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 " +
             support::programCommandLine(WORDSEARCH_DESKTOP_HOST) + " --frames 1 --data-dir " +
             quoted(temp / "d"),
         1, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"desktop help names the ads option",
         support::programCommandLine(WORDSEARCH_DESKTOP_HOST) + " --help", 0, "[--ads]"},
#endif
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = runShell(c.command);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
        // Nothing but the display's own error: no stray lines from drivers not used.
        EXPECT_EQ(result.output.find("XDG_RUNTIME_DIR"), std::string::npos) << result.output;
    }
}

// A long timing run shows its progress on a terminal (here the pseudo-terminal of
// script(1)), and none into a pipe: the JSON report alone is what a pipe reads.
TEST(HostErrors, GridProgressShowsOnATerminalOnly) {
    const std::string run = kGrid + " --count 5000 --json";
    const RunResult onTerminal = runShell("script -qec " + quoted(run) + " /dev/null");
    ASSERT_EQ(onTerminal.exitCode, 0) << onTerminal.output;
    EXPECT_NE(onTerminal.output.find("of 5000 puzzles"), std::string::npos) << onTerminal.output;
    const RunResult piped = runShell(run);
    ASSERT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.output.find("puzzles ("), std::string::npos) << piped.output;
}

TEST(HostErrors, TemporaryDataDirectoryGoesAtTermination) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDir tmp;
        ASSERT_EQ(setenv("TMPDIR", tmp.path().c_str(), 1), 0);
        e2etest::HostProcess host;
        ASSERT_TRUE(host.start(WORDSEARCH_HEADLESS_HOST, {"--stdin"}));
        unsetenv("TMPDIR");
        ASSERT_EQ(host.ask("frames 2"), "ok");
        EXPECT_FALSE(std::filesystem::is_empty(tmp.path())) << "the host made its directory";
        EXPECT_EQ(host.signalAndWait(signal), signal);
        EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the data directory stayed";
    }
}

}  // namespace
