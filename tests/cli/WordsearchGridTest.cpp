// The grid tool as studio staff run it: timing runs print one JSON object whose counts
// add up, a single puzzle prints its grid and where each word lies, and bad arguments
// end with the usage line and exit code 2.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "ToolRun.h"
#include "base/JsonText.h"

namespace {

using clitest::RunResult;

RunResult run(const std::string& arguments) {
    return clitest::runTool(arguments);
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
            run(std::string("--difficulty ") + c.difficulty + " --count 40 --json --seed 11");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const Json::Value report = parseJson(result.output);
        EXPECT_EQ(report["seed"].asUInt(), 11u);
        EXPECT_EQ(report["puzzles"].asInt(), 40);
        EXPECT_EQ(report["words_asked"].asInt(), 40 * c.wordsPerPuzzle);
        EXPECT_LE(report["words_placed"].asInt(), report["words_asked"].asInt());
        EXPECT_GT(report["median_us"].asDouble(), 0.0);
        EXPECT_GE(report["p99_us"].asDouble(), report["median_us"].asDouble());
    }
}

// One puzzle: its grid top row first, as the play screen shows it, each row ending in
// its y (counted up from the bottom), the border visible; then each word's start and end
// in those coordinates, so reading the printed grid from start to end spells the word.
TEST(WordsearchGridTool, OnePuzzlePrintsTheGridAsOnScreenAndEachWordsPlace) {
    const RunResult result = run("--category 3 --difficulty medium");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find('\0'), std::string::npos) << "no raw bytes in the output";
    EXPECT_NE(result.output.find("Sports, MEDIUM"), std::string::npos) << result.output;

    // 11 interior rows plus the two border rows, printed from y = 12 down to y = 0.
    std::istringstream lines(result.output);
    std::map<int, std::string> rowsByY;
    std::vector<int> printedOrder;
    std::vector<std::string> wordLines;
    bool inWords = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("word start end direction", 0) == 0) {
            inWords = true;
            continue;
        }
        int y = -1;
        char row[32] = {};
        if (inWords) {
            wordLines.push_back(line);
        } else if (std::sscanf(line.c_str(), "%31s %d", row, &y) == 2 && std::strlen(row) == 13) {
            rowsByY[y] = row;
            printedOrder.push_back(y);
        }
    }
    ASSERT_EQ(printedOrder.size(), 13u) << result.output;
    for (int i = 0; i < 13; ++i) EXPECT_EQ(printedOrder[i], 12 - i) << "rows run top down";
    EXPECT_EQ(rowsByY[0], std::string(13, '#'));
    EXPECT_EQ(rowsByY[12], std::string(13, '#'));
    for (int y = 1; y <= 11; ++y) {
        EXPECT_EQ(rowsByY[y].front(), '#');
        EXPECT_EQ(rowsByY[y].back(), '#');
    }

    // Every placed word reads from its start to its end in the printed grid.
    ASSERT_FALSE(wordLines.empty());
    int checked = 0;
    for (const std::string& line : wordLines) {
        char word[32] = {};
        char direction[8] = {};
        int x = 0, y = 0, endX = 0, endY = 0;
        if (std::sscanf(line.c_str(), "%31s (%d,%d) (%d,%d) %7s", word, &x, &y, &endX, &endY,
                        direction) != 6) {
            continue;
        }
        SCOPED_TRACE(line);
        const int length = static_cast<int>(std::strlen(word));
        const int stepX = length > 1 ? (endX - x) / (length - 1) : 0;
        const int stepY = length > 1 ? (endY - y) / (length - 1) : 0;
        std::string read;
        for (int i = 0; i < length; ++i) read += rowsByY[y + i * stepY][x + i * stepX];
        EXPECT_EQ(read, word);
        // The compass name of the way it reads on screen, y growing upward.
        const std::string expected = std::string(stepY > 0   ? "N"
                                                 : stepY < 0 ? "S"
                                                             : "") +
                                     (stepX > 0   ? "E"
                                      : stepX < 0 ? "W"
                                                  : "");
        EXPECT_EQ(direction, expected);
        ++checked;
    }
    EXPECT_GT(checked, 0) << result.output;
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
