// The grid tool as studio staff run it: timing runs print one JSON object whose counts
// add up, a single puzzle prints its grid and where each word lies, and bad arguments
// end with the usage line and exit code 2.
#include <gtest/gtest.h>
#include <json/json.h>

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include "storage/JsonText.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

RunResult run(const std::string& arguments) {
    const std::string command = std::string("'") + WORDSEARCH_GRID_TOOL + "' --assets '" +
                                WORDSEARCH_ASSETS_DIR + "' " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, read);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

Json::Value parseJson(const std::string& text) {
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(parseJsonText(text, value, &errors)) << errors << "\n" << text;
    return value;
}

}  // namespace

TEST(WordsearchGridTool, TimingRunReportsEveryWordAskedAndPlaced) {
    struct Case {
        const char* difficulty;
        int wordsPerPuzzle;
    };
    for (const Case c : {Case{"easy", 6}, Case{"medium", 9}, Case{"hard", 12}}) {
        SCOPED_TRACE(c.difficulty);
        const RunResult result =
            run(std::string("--difficulty ") + c.difficulty + " --count 40 --json");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const Json::Value report = parseJson(result.output);
        EXPECT_EQ(report["puzzles"].asInt(), 40);
        EXPECT_EQ(report["words_asked"].asInt(), 40 * c.wordsPerPuzzle);
        EXPECT_LE(report["words_placed"].asInt(), report["words_asked"].asInt());
        EXPECT_GT(report["median_us"].asDouble(), 0.0);
        EXPECT_GE(report["p99_us"].asDouble(), report["median_us"].asDouble());
    }
}

TEST(WordsearchGridTool, OnePuzzlePrintsTheGridAndEachWordsPlace) {
    const RunResult result = run("--category 3 --difficulty medium");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Sports, MEDIUM"), std::string::npos) << result.output;
    // The dump has the border rows: 11 interior rows plus two.
    std::istringstream lines(result.output);
    std::string line;
    int gridRows = 0;
    while (std::getline(lines, line)) {
        if (line.size() == 13 && line.front() == '\0' && line.back() == '\0') ++gridRows;
    }
    EXPECT_EQ(gridRows, 13);
    EXPECT_NE(result.output.find("word start end direction"), std::string::npos);
}

TEST(WordsearchGridTool, BadArgumentsExitWithUsage) {
    for (const char* arguments :
         {"--difficulty impossible", "--count -3 --json", "--category", "--no-such-flag"}) {
        SCOPED_TRACE(arguments);
        const RunResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.output.find("usage: wordsearch-grid"), std::string::npos) << result.output;
    }
}
