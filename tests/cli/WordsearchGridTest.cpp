// The grid tool as studio staff run it: timing runs print one JSON object whose counts
// add up, a single puzzle prints its grid and where each word lies, and bad arguments
// end with the usage line and exit code 2.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "ToolRun.h"
#include "base/JsonText.h"
#include "support/TempDir.h"

namespace {

using clitest::RunResult;

// Standard error lands in the same string as the results, so a warning the tool prints there would
// also be part of the text that the JSON cases parse.
RunResult run(const std::string& arguments) {
    return clitest::runTool(arguments);
}

// A parse failure is recorded but does not stop the test, because ASSERT macros work only in
// functions that return void. The caller then goes on with whatever the value holds, and the
// message carries the whole text that did not parse.
Json::Value parseJson(const std::string& text) {
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(parseJsonText(text, value, &errors)) << errors << "\n" << text;
    return value;
}

}  // namespace

// The seed and the count are fixed, so what is asked for is known in advance. Only the times
// differ from run to run, and they are checked loosely.
TEST(WordsearchGridTool, TimingRunReportsEveryWordAskedAndPlaced) {
    struct Case {
        const char* difficulty;
        int wordsPerPuzzle;
    };
    for (const Case c : {Case{"easy", 6}, Case{"medium", 9}, Case{"hard", 12}}) {
        SCOPED_TRACE(c.difficulty);
        const RunResult result =
            run(std::string("--difficulty ") + c.difficulty + " --count 40 --json --seed 11");
        // Stops here on failure, so that an error message is not parsed as a report.
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const Json::Value report = parseJson(result.output);
        EXPECT_EQ(report["seed"].asUInt(), 11u);
        EXPECT_EQ(report["puzzles"].asInt(), 40);
        // 40 puzzles ask for 240 words on easy, 360 on medium and 480 on hard.
        EXPECT_EQ(report["words_asked"].asInt(), 40 * c.wordsPerPuzzle);
        // An upper bound and not an equality: the tool may place fewer words than it was asked
        // for.
        EXPECT_LE(report["words_placed"].asInt(), report["words_asked"].asInt());
        // Times depend on the machine, so the test holds them only to being positive and in order,
        // the 99th percentile no lower than the median.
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
    // The map finds a row by its y when words are read back. It sorts its keys, which loses the
    // order of printing, so that order is kept apart in printedOrder.
    std::map<int, std::string> rowsByY;
    std::vector<int> printedOrder;
    std::vector<std::string> wordLines;
    // Turns true at the heading of the word table and stays true: every later line is taken as a
    // word line, even one that would also pass as a grid row.
    bool inWords = false;
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a "starts with" test.
        if (line.rfind("word start end direction", 0) == 0) {
            inWords = true;
            continue;
        }
        // Set afresh for each line. The width in %31s leaves the last of the 32 bytes for the
        // terminating zero.
        int y = -1;
        char row[32] = {};
        if (inWords) {
            wordLines.push_back(line);
        } else if (std::sscanf(line.c_str(), "%31s %d", row, &y) == 2 && std::strlen(row) == 13) {
            // Only a token of exactly 13 bytes followed by a number gets here. The title "Sports,
            // MEDIUM" drops out because MEDIUM is no number.
            rowsByY[y] = row;
            printedOrder.push_back(y);
        }
    }
    // The checks below index printedOrder from 0 to 12, so any other number of rows has to end the
    // test here.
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
    // Counts the lines that were read in full. The loop skips lines of another shape, and without
    // this count a changed format would pass with nothing checked.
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
        // The distance is divided by the number of steps, one less than the letters. A five-letter
        // word from (6,3) to (2,3) gives stepX = -4 / 4 = -1 and stepY = 0. A single letter has no
        // steps, and dividing by zero is avoided by taking 0.
        const int stepX = length > 1 ? (endX - x) / (length - 1) : 0;
        const int stepY = length > 1 ? (endY - y) / (length - 1) : 0;
        std::string read;
        // The border is column 0 of each printed row, so x serves as the index into the string
        // without any shift.
        for (int i = 0; i < length; ++i) read += rowsByY[y + i * stepY][x + i * stepX];
        EXPECT_EQ(read, word);
        // The compass name of the way it reads on screen, y growing upward.
        const std::string expected = std::string(stepY > 0   ? "N"
                                                 : stepY < 0 ? "S"
                                                             : "") +
                                     (stepX > 0   ? "E"
                                      : stepX < 0 ? "W"
                                                  : "");
        // A word with stepX 1 and stepY -1 runs down and to the right, so its name must be "SE".
        EXPECT_EQ(direction, expected);
        ++checked;
    }
    EXPECT_GT(checked, 0) << result.output;
}

// Covers a value outside the known ones, a negative number, a flag whose value is left out and a
// flag that does not exist. All must end alike.
TEST(WordsearchGridTool, BadArgumentsExitWithUsage) {
    for (const char* arguments :
         {"--difficulty impossible", "--count -3 --json", "--category", "--no-such-flag"}) {
        SCOPED_TRACE(arguments);
        const RunResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.output.find("usage: wordsearch-grid"), std::string::npos) << result.output;
    }
}

// The catalogue's other languages, categories by name, and a list of one's own words.
TEST(WordsearchGridLanguages, CategoriesAreListedAndFoundByIdOrNameInTheLanguage) {
    const RunResult list = run("--language ru --list-categories");
    ASSERT_EQ(list.exitCode, 0) << list.output;
    std::istringstream lines(list.output);
    std::vector<std::string> entries;
    for (std::string line; std::getline(lines, line);) entries.push_back(line);
    // Also guards the access to entries[0] below.
    ASSERT_EQ(entries.size(), 19u) << list.output;
    // Compares the id, the name and the opening bracket, and leaves what follows in the bracket
    // open.
    EXPECT_EQ(entries[0].rfind("1 \u0416\u0438\u0432\u043e\u0442\u043d\u044b\u0435 (", 0), 0u)
        << entries[0];
    const RunResult english = run("--list-categories");
    EXPECT_NE(english.output.find("38 Dinosaurs ("), std::string::npos) << english.output;

    // The same puzzle whether the category is named by its id or its name in any case.
    const std::string set = " --difficulty hard --seed 9 --count 1 --json --pdf /dev/null";
    const RunResult byId = run("--language de --category 12" + set);
    // The catalogue writes this name with a capital V, so the lower-case spelling tests that case
    // is ignored. The quotes are for the shell.
    const RunResult byName = run("--language de --category 'v\u00f6gel'" + set);
    ASSERT_EQ(byId.exitCode, 0) << byId.output;
    ASSERT_EQ(byName.exitCode, 0) << byName.output;
    EXPECT_EQ(parseJson(byId.output)["puzzles"], parseJson(byName.output)["puzzles"]);
    EXPECT_EQ(parseJson(byId.output)["puzzles"][0]["category"].asString(), "V\u00f6gel");
}

TEST(WordsearchGridLanguages, OnesOwnWordsMakeThePuzzleWithTheirOwnLetters) {
    TempDir dir;
    const std::string path = dir / "Tiere.txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The list is untidy on purpose: an empty line, an entry with spaces around it and an entry of
    // two words.
    std::fputs(
        "\u0401\u0416\n\u041a\u041e\u0422\n\n  \u041b\u0418\u0421\u0410  \n"
        "\u041c\u0415\u0414\u0412\u0415\u0414\u042c\n\u0421\u041e\u0412\u0410\n"
        "\u0417\u0410\u042f\u0426\n\u0411\u0415\u041b\u0410\u042f \u0421\u041e\u0412\u0410\n",
        file);
    // Closing writes out the buffered text, which must be on disk before the tool opens the list.
    std::fclose(file);
    const RunResult result =
        run("--words '" + path + "' --seed 5 --count 3 --json --pdf /dev/null");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The entries as the tool should report them: outer spaces gone, the space between two words
    // kept.
    const std::set<std::string> given = {"\u0401\u0416",
                                         "\u041a\u041e\u0422",
                                         "\u041b\u0418\u0421\u0410",
                                         "\u041c\u0415\u0414\u0412\u0415\u0414\u042c",
                                         "\u0421\u041e\u0412\u0410",
                                         "\u0417\u0410\u042f\u0426",
                                         "\u0411\u0415\u041b\u0410\u042f \u0421\u041e\u0412\u0410"};
    for (const Json::Value& puzzle : parseJson(result.output)["puzzles"]) {
        EXPECT_EQ(puzzle["category"].asString(), "Tiere") << "the list's file names it";
        // Seven entries are given and six are used in each puzzle.
        EXPECT_EQ(puzzle["words"].size(), 6u);
        for (const Json::Value& word : puzzle["words"]) {
            EXPECT_EQ(given.count(word["word"].asString()), 1u) << word["word"].asString();
        }
        // In UTF-8 each byte of a Cyrillic letter is 0x80 or more, while ASCII stays below. One
        // Latin filler letter or a '#' of the border (0x23) in a row would fail. The byte is
        // unsigned because a plain char may be negative.
        for (const Json::Value& row : puzzle["rows"]) {
            // Cyrillic words on an English catalogue: the filler is their own letters.
            for (unsigned char byte : row.asString()) EXPECT_GE(byte, 0x80) << row.asString();
        }
    }
}

TEST(WordsearchGridLanguages, WhatCannotBePlayedIsRefusedWithAReason) {
    TempDir dir;
    // Returns the path, so a case can create its list in the middle of its own argument string.
    const auto write = [&dir](const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        return path;
    };
    struct Case {
        const char* what;
        std::string arguments;
        const char* said;
    };
    // Building this array writes all the lists, so they exist before the first run. The lists with
    // a digit and with a long word put another word first, so the message has to pick out the
    // right one.
    const Case cases[] = {
        {"an unknown language", "--language xx", "unknown language \"xx\""},
        {"an unknown category name", "--language fr --category Tiere", "no category named"},
        {"an id the catalogue lacks", "--language fr --category 30", "no category 30"},
        {"a word with a digit", "--words '" + write("digit.txt", "CAT\nR2D2\n") + "'", "R2D2"},
        {"a word too long for the grid",
         "--words '" + write("long.txt", "ELEPHANTS\nHIPPOPOTAMUS\n") + "'", "HIPPOPOTAMUS"},
        {"no words", "--words '" + write("empty.txt", "\n\n") + "'", "holds no words"},
        {"words and a category", "--words '" + write("both.txt", "CAT\n") + "' --category 1",
         "give one"},
    };
    for (const Case& c : cases) {
        const RunResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.what << "\n" << result.output;
        EXPECT_NE(result.output.find(c.said), std::string::npos) << c.what << "\n" << result.output;
    }
    // A list that cannot be read gives 1, while input that is read and then refused gives 2. The
    // "/" binds tighter than "+", so the path is joined before the quotes go round it.
    EXPECT_EQ(run("--words '" + dir / "missing.txt" + "'").exitCode, 1) << "an unreadable list";
}
