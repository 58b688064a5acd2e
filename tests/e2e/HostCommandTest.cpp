// The hosts' input languages: headless command lines and the shared command-line
// options. Bad input must give one clear error, never a half-parsed command.
#include <gtest/gtest.h>

#include "HeadlessCommand.h"
#include "HostOptions.h"
#include "HostPaths.h"
#include "support/TempDir.h"

namespace {

using headless::Command;
using headless::CommandKind;
using headless::ParseResult;

// One accepted line and what the parser should make of it. Numbers a command does not take are
// expected to be zero, so a row also catches a value landing in the wrong field.
struct GoodLine {
    const char* line;
    CommandKind kind;
    float x1, y1, x2, y2;
    // The step count of a drag, but a number of frames for wait and frames.
    int steps;
    // For shot this is the whole rest of the line, so a file name with a space in it stays in one
    // piece.
    const char* path;
};

TEST(HeadlessCommandLine, ParsesEveryCommand) {
    // A wait is turned into frames at 60 a second: 0.5 gives 30. A wait of 0.001 would be 0.06 of
    // a frame and still gives 1, so a positive wait is not lost, while 0 stays 0. The padded move
    // line and the carriage return after quit show that surrounding white space is dropped.
    const GoodLine cases[] = {
        {"down 10 20", CommandKind::Down, 10, 20, 0, 0, 0, ""},
        {"  move 1.5 -2  ", CommandKind::Move, 1.5f, -2, 0, 0, 0, ""},
        {"up 0 0", CommandKind::Up, 0, 0, 0, 0, 0, ""},
        {"tap 360 640", CommandKind::Tap, 360, 640, 0, 0, 0, ""},
        {"drag 1 2 3 4", CommandKind::Drag, 1, 2, 3, 4, headless::kDefaultDragSteps, ""},
        {"drag 1 2 3 4 7", CommandKind::Drag, 1, 2, 3, 4, 7, ""},
        {"wait 1", CommandKind::Wait, 0, 0, 0, 0, 60, ""},
        {"wait 0.5", CommandKind::Wait, 0, 0, 0, 0, 30, ""},
        {"wait 0.001", CommandKind::Wait, 0, 0, 0, 0, 1, ""},
        {"wait 0", CommandKind::Wait, 0, 0, 0, 0, 0, ""},
        {"frames 12", CommandKind::Frames, 0, 0, 0, 0, 12, ""},
        {"background", CommandKind::Background, 0, 0, 0, 0, 0, ""},
        {"foreground", CommandKind::Foreground, 0, 0, 0, 0, 0, ""},
        {"back", CommandKind::Back, 0, 0, 0, 0, 0, ""},
        {"shot out/my shot.png", CommandKind::Shot, 0, 0, 0, 0, 0, "out/my shot.png"},
        {"dump", CommandKind::Dump, 0, 0, 0, 0, 0, ""},
        {"sounds", CommandKind::Sounds, 0, 0, 0, 0, 0, ""},
        {"host-calls", CommandKind::HostCalls, 0, 0, 0, 0, 0, ""},
        {"quit\r", CommandKind::Quit, 0, 0, 0, 0, 0, ""},
    };
    for (const GoodLine& c : cases) {
        // The field checks below do not print the input, so the trace is what ties a failure to
        // its row.
        SCOPED_TRACE(c.line);
        // A fresh command for each row keeps values of the row before from passing for parsed
        // ones.
        Command command;
        std::string error;
        // The fields mean nothing after a failed parse, so the test stops here, and later rows are
        // not tried.
        ASSERT_EQ(headless::parseCommand(c.line, command, error), ParseResult::Ok) << error;
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_FLOAT_EQ(command.x1, c.x1);
        EXPECT_FLOAT_EQ(command.y1, c.y1);
        EXPECT_FLOAT_EQ(command.x2, c.x2);
        EXPECT_FLOAT_EQ(command.y2, c.y2);
        EXPECT_EQ(command.steps, c.steps);
        EXPECT_EQ(command.path, c.path);
    }
}

TEST(HeadlessCommandLine, TheAdsSwitchTakesOnOrOffAndThePlacesAreAsked) {
    // Both words are tried because a flag that was never set could match one of them by chance,
    // but not both.
    for (const bool on : {true, false}) {
        Command command;
        std::string error;
        const std::string line = std::string("ads ready ") + (on ? "on" : "off");
        ASSERT_EQ(headless::parseCommand(line, command, error), ParseResult::Ok) << error;
        EXPECT_EQ(command.kind, CommandKind::AdsReady);
        EXPECT_EQ(command.on, on) << line;
    }
    Command command;
    std::string error;
    ASSERT_EQ(headless::parseCommand("ads places", command, error), ParseResult::Ok) << error;
    EXPECT_EQ(command.kind, CommandKind::AdsPlaces);
}

TEST(HeadlessCommandLine, UpdateDirNamesTheDirectoryAndItsServers) {
    Command command;
    std::string error;
    ASSERT_EQ(
        headless::parseCommand("update-dir audio_ogg http://a/res/ http://b/res/", command, error),
        ParseResult::Ok)
        << error;
    // The first word goes to the path and the remaining ones to the list of servers, which is
    // compared in the order given.
    EXPECT_EQ(command.kind, CommandKind::UpdateDir);
    EXPECT_EQ(command.path, "audio_ogg");
    EXPECT_EQ(command.urls, (std::vector<std::string>{"http://a/res/", "http://b/res/"}));
}

// Empty is a result apart from Ok and Error: the caller can skip such a line without answering,
// and answers stay matched to commands. White space before the # does not turn a comment into a
// command.
TEST(HeadlessCommandLine, BlankAndCommentLinesNeedNoAnswer) {
    for (const char* line : {"", "   ", "\t\r", "# a comment", "  #tap 1 2"}) {
        Command command;
        std::string error;
        EXPECT_EQ(headless::parseCommand(line, command, error), ParseResult::Empty) << line;
    }
}

TEST(HeadlessCommandLine, RejectsMalformedLines) {
    // Besides wrong word counts, the rows cover numbers that a lenient conversion would let
    // through: 1e999 overflows, nan is not a usable coordinate, and 2px has trailing letters. Step
    // and frame counts must be whole, a drag needs at least one step, and very large waits and
    // frame counts are refused. Command names are case-sensitive.
    const char* cases[] = {
        "jump 1 2",
        "tap 1",
        "tap 1 2 3",
        "tap x 2",
        "tap 1e999 2",
        "tap nan 2",
        "down 1 2px",
        "drag 1 2 3",
        "drag 1 2 3 4 0",
        "drag 1 2 3 4 2.5",
        "drag 1 2 3 4 5 6",
        "wait",
        "wait -1",
        "wait soon",
        "wait 1e9",
        "frames -3",
        "frames 1.5",
        "frames 99999999",
        "shot",
        "dump now",
        "quit please",
        "TAP 1 2",
        "ads",
        "ads ready",
        "ads ready yes",
        "ads on ready",
        "ads ready on now",
        "ads places now",
        "ads ready places",
        "host-calls all",
        "update-dir",
        "update-dir audio_ogg",
        "update-dir audio_ogg http://a/ http://b/ http://c/ http://d/",
    };
    for (const char* line : cases) {
        Command command;
        std::string error;
        EXPECT_EQ(headless::parseCommand(line, command, error), ParseResult::Error) << line;
        // A refusal must come with a message, since the result alone would not tell the sender
        // what was wrong.
        EXPECT_FALSE(error.empty()) << line;
    }
}

// A failed parse is recorded but does not stop the caller, because a fatal assertion cannot be
// used in a function that returns a value. The options come back either way.
hostcommon::HostOptions parseOk(std::vector<std::string> args,
                                hostcommon::OptionSet set = {true, true}) {
    hostcommon::HostOptions options;
    std::string error;
    EXPECT_TRUE(hostcommon::parseHostOptions(args, set, options, error)) << error;
    return options;
}

TEST(HostOptions, ReadsValuesInBothSpellings) {
    auto options = parseOk({"--size", "576x1024", "--data-dir=/tmp/d", "--assets", "/a", "--frames",
                            "300", "--script=/s.txt", "--framework"});
    EXPECT_EQ(options.width, 576);
    EXPECT_EQ(options.height, 1024);
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.assetsDir, "/a");
    EXPECT_EQ(options.frameLimit, 300);
    EXPECT_EQ(options.scriptPath, "/s.txt");
    // A script and standard input exclude each other; giving both is refused in the test below.
    EXPECT_FALSE(options.readStdin);
    EXPECT_TRUE(options.framework);

    auto defaults = parseOk({"--stdin"});
    // Zero width and a frame limit of -1 mark options that were not given. A user cannot ask for
    // -1, as negative frame counts are rejected.
    EXPECT_EQ(defaults.width, 0);
    EXPECT_EQ(defaults.frameLimit, -1);
    EXPECT_TRUE(defaults.readStdin);
    EXPECT_FALSE(defaults.framework) << "the game's own start-up is the default";
}

TEST(HostOptions, RejectsBadArguments) {
    // 0x100 is read as a width of zero and a height of 100, not as a hexadecimal number. A missing
    // value, an empty one and an unknown option are errors too.
    const std::vector<std::vector<std::string>> cases = {
        {"--size", "576"},    {"--size", "0x100"},
        {"--size", "576x-4"}, {"--size", "10x99999"},
        {"--size"},           {"--data-dir="},
        {"--frames", "many"}, {"--frames", "-1"},
        {"--bogus"},          {"--script", "a", "--stdin"},
    };
    for (const auto& args : cases) {
        hostcommon::HostOptions options;
        std::string error;
        EXPECT_FALSE(hostcommon::parseHostOptions(args, {true, true}, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    // Options a host does not offer are unknown to it.
    hostcommon::HostOptions options;
    std::string error;
    // The same argument parses when both flags of the set are on. The second flag governs --stdin
    // and the first --frames.
    EXPECT_FALSE(hostcommon::parseHostOptions({"--stdin"}, {true, false}, options, error));
    EXPECT_FALSE(hostcommon::parseHostOptions({"--frames", "3"}, {false, true}, options, error));
}

TEST(HostOptions, WindowFitsTheScreenKeepingItsShape) {
    struct Case {
        int w, h, maxW, maxH, outW, outH;
    };
    // One factor scales both sides, and a fraction of a pixel is dropped. For a height of 984 the
    // width is 576 * 984 / 1024 = 553.5, so 553; for a width of 400 the height is 1024 * 400 / 576
    // = 711.1, so 711. A window that already fits is not enlarged.
    const Case cases[] = {
        {576, 1024, 1920, 1040, 576, 1024},  // fits
        {576, 1024, 1280, 984, 553, 984},    // too tall: scaled by height
        {576, 1024, 400, 2000, 400, 711},    // too wide: scaled by width
        {576, 1024, 0, 0, 576, 1024},        // unknown screen: as asked
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        hostcommon::fitSize(c.w, c.h, c.maxW, c.maxH, w, h);
        EXPECT_EQ(w, c.outW) << c.maxW << "x" << c.maxH;
        EXPECT_EQ(h, c.outH) << c.maxW << "x" << c.maxH;
    }
}

TEST(HostAssets, AFolderWithoutTheCatalogueIsRefusedByName) {
    TempDir root;
    root.write("good/common/subjects.json", "{}");
    root.write("empty/readme.txt", "");
    // Writing a file beneath it makes subjects.json a directory, so a check that only asked
    // whether the path exists would wrongly accept this folder.
    root.write("folder/common/subjects.json/inside.txt", "");
    struct Case {
        const char* folder;
        bool accepted;
        const char* named;  // what the message must name
    };
    const Case cases[] = {
        {"good", true, ""},
        {"empty", false, "common/subjects.json"},
        {"folder", false, "common/subjects.json"},  // a folder where the file belongs
        {"missing", false, "does not exist"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(hostcommon::checkAssetsDir(root / c.folder, "common/subjects.json", error),
                  c.accepted)
            << c.folder;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.folder << ": " << error;
        if (!c.accepted) {
            // The message must also give the full folder path, so that the user sees which
            // directory was tried.
            EXPECT_NE(error.find(root / c.folder), std::string::npos) << error;
        }
    }
}

}  // namespace
