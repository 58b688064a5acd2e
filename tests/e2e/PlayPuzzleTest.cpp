// A whole puzzle played through the real headless host, as a player would: quick play in
// the lobby opens it, the grid and the words are read from the host's scene dump (letter
// labels in the grid node and their rectangles, question labels tagged 1000 + i), every word is searched
// for in the grid and dragged, half of them from their last letter, the words-found
// count and the end sound are checked from the host's answers, and the result scene
// takes the finished game's place.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "base/JsonText.h"
#include "support/PlayDump.h"
#include "support/ProgramCommand.h"
#include "support/TempDir.h"

namespace {

// The host program run with --stdin: one command line in, one answer line out.
class HostProcess {
public:
    bool start(const std::string& dataDir, std::string& error) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
            error = "pipe failed";
            return false;
        }
        std::vector<std::string> command =
            support::programCommand(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dataDir});
        std::vector<char*> argv = support::argvOf(command);
        pid_ = fork();
        if (pid_ < 0) {
            error = "fork failed";
            return false;
        }
        if (pid_ == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            close(toChild[1]);
            close(fromChild[0]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        return true;
    }

    ~HostProcess() {
        if (pid_ <= 0) return;
        if (in_ >= 0) close(in_);
        int status = 0;
        // The host quits at the end of its input; a stuck one is stopped.
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(50 * 1000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // Sends one command and returns its answer line ("" when the host went quiet).
    std::string send(const std::string& command) {
        const std::string line = command + "\n";
        if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
        return readLine();
    }

private:
    std::string readLine() {
        for (;;) {
            const size_t newline = buffered_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffered_.substr(0, newline);
                buffered_.erase(0, newline + 1);
                return line;
            }
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, 60 * 1000) <= 0) return "";
            char chunk[65536];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) return "";
            buffered_.append(chunk, static_cast<size_t>(got));
        }
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffered_;
};

struct Point {
    double x = 0, y = 0;
};

// What the dump shows of the play screen.
struct PlayScreen {
    bool found = false;
    int side = 0;
    std::map<std::pair<int, int>, char> letters;   // (col, row) -> letter
    std::map<std::pair<int, int>, Point> centres;  // (col, row) -> world centre in points
    std::vector<std::string> questions;
    std::string foundCountText;
    std::string timeText;
};

Point centreOf(const Json::Value& rect) {
    return {rect[0].asDouble() + rect[2].asDouble() / 2,
            rect[1].asDouble() + rect[3].asDouble() / 2};
}

const Json::Value* findPicture(const Json::Value& node, const std::string& picture) {
    if (node.isObject() && node["picture"].asString() == picture) return &node;
    for (const Json::Value& child : node["children"]) {
        if (const Json::Value* hit = findPicture(child, picture)) return hit;
    }
    return nullptr;
}

const Json::Value* findClass(const Json::Value& node, const std::string& name) {
    if (node.isObject() && node["class"].asString() == name) return &node;
    for (const Json::Value& child : node["children"]) {
        if (const Json::Value* hit = findClass(child, name)) return hit;
    }
    return nullptr;
}

// The title bar's texts: the clock ("mm:ss") and the words-found count ("k / n").
void readTitleTexts(const Json::Value& node, PlayScreen& screen) {
    const std::string text = node["text"].asString();
    int a = 0, b = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d / %d%c", &a, &b, &tail) == 2) screen.foundCountText = text;
    if (std::sscanf(text.c_str(), "%d:%d%c", &a, &b, &tail) == 2 && text.size() == 5)
        screen.timeText = text;
    for (const Json::Value& child : node["children"]) readTitleTexts(child, screen);
}

PlayScreen readPlayScreen(const std::string& dumpLine) {
    PlayScreen screen;
    Json::Value root;
    if (!parseJsonText(dumpLine, root)) return screen;
    const Json::Value* play = findClass(root["scene"], "WordGameScene");
    if (!play) return screen;
    screen.found = true;
    std::map<int, std::string> questionsByIndex;
    std::vector<std::pair<int, const Json::Value*>> letterNodes;
    // The letters are in the grid node, the words and the title bar beside it.
    for (const Json::Value* node : playdump::playChildren(*play)) {
        const Json::Value& child = *node;
        if (child["class"].asString() != "LabelTTF") {
            readTitleTexts(child, screen);
            continue;
        }
        const int tag = child["tag"].asInt();
        if (tag >= 1000)
            questionsByIndex[tag - 1000] = child["text"].asString();
        else if (tag >= 0 && child["text"].asString().size() == 1)
            letterNodes.emplace_back(tag, &child);
    }
    for (const auto& entry : questionsByIndex) screen.questions.push_back(entry.second);
    screen.side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(letterNodes.size()))));
    for (const auto& [tag, node] : letterNodes) {
        // A letter's tag is side * column + row.
        const std::pair<int, int> cell(tag / screen.side, tag % screen.side);
        screen.letters[cell] = (*node)["text"].asString()[0];
        screen.centres[cell] = centreOf((*node)["rect"]);
    }
    return screen;
}

// The two end cells (col, row) of a run spelling the word along one of eight directions.
bool findWord(const PlayScreen& screen, const std::string& word, std::pair<int, int>& from,
              std::pair<int, int>& to) {
    const int steps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    const int n = static_cast<int>(word.size());
    for (const auto& [cell, letter] : screen.letters) {
        for (const auto& step : steps) {
            int i = 0;
            for (; i < n; ++i) {
                auto it =
                    screen.letters.find({cell.first + i * step[0], cell.second + i * step[1]});
                if (it == screen.letters.end() || it->second != word[i]) break;
            }
            if (i == n) {
                from = cell;
                to = {cell.first + (n - 1) * step[0], cell.second + (n - 1) * step[1]};
                return true;
            }
        }
    }
    return false;
}

std::string dragCommand(const Point& a, const Point& b, int cells) {
    char line[160];
    std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %d", a.x, a.y, b.x, b.y, cells * 3);
    return line;
}

class PlayPuzzleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dataDir.empty());
        std::string error;
        ASSERT_TRUE(host.start(dataDir, error)) << error;
    }
    TempDir tempDir;
    const std::string dataDir = tempDir.path();
    HostProcess host;
};

TEST_F(PlayPuzzleTest, AWholePuzzleIsPlayedFromTheDumpToTheEndSound) {
    // The game opens on the lobby; its quick play button starts a puzzle.
    Json::Value lobby;
    ASSERT_TRUE(parseJsonText(host.send("dump"), lobby));
    const Json::Value* quickPlay =
        findPicture(lobby["scene"], "common/lobby/wordsearch_quickplay.png");
    ASSERT_NE(quickPlay, nullptr) << "the host did not start on the lobby";
    const Point button = centreOf((*quickPlay)["rect"]);
    ASSERT_EQ(host.send("tap " + std::to_string(button.x) + " " + std::to_string(button.y)), "ok");
    ASSERT_EQ(host.send("frames 1"), "ok");
    PlayScreen screen = readPlayScreen(host.send("dump"));
    ASSERT_TRUE(screen.found) << "quick play did not open the play scene";
    ASSERT_GE(screen.side, 9);
    ASSERT_EQ(screen.letters.size(), static_cast<size_t>(screen.side * screen.side));
    ASSERT_FALSE(screen.questions.empty());
    const int total = static_cast<int>(screen.questions.size());
    EXPECT_EQ(screen.foundCountText, "0 / " + std::to_string(total));
    host.send("sounds");  // forget what the launch played

    for (int i = 0; i < total; ++i) {
        const std::string& word = screen.questions[i];
        SCOPED_TRACE(word);
        std::pair<int, int> from, to;
        ASSERT_TRUE(findWord(screen, word, from, to));
        if (i % 2) std::swap(from, to);  // every other word from its last letter
        ASSERT_EQ(host.send(dragCommand(screen.centres[from], screen.centres[to],
                                        static_cast<int>(word.size()))),
                  "ok");
        const std::string sounds = host.send("sounds");
        EXPECT_NE(sounds.find("audio_ogg/move_chip.ogg"), std::string::npos) << sounds;
        EXPECT_NE(sounds.find("audio_ogg/fx-win.ogg"), std::string::npos) << sounds;
        if (i + 1 < total) {
            EXPECT_EQ(sounds.find("audio_ogg/win-short_6.ogg"), std::string::npos) << sounds;
            const PlayScreen now = readPlayScreen(host.send("dump"));
            EXPECT_EQ(now.foundCountText, std::to_string(i + 1) + " / " + std::to_string(total));
        } else {
            EXPECT_NE(sounds.find("audio_ogg/win-short_6.ogg"), std::string::npos) << sounds;
        }
    }

    // The result scene takes the finished game's place after the win's celebration.
    ASSERT_EQ(host.send("wait 1.5"), "ok");
    Json::Value result;
    ASSERT_TRUE(parseJsonText(host.send("dump"), result));
    EXPECT_NE(findClass(result["scene"], "WordGameFinishedScene"), nullptr);
    EXPECT_FALSE(readPlayScreen(host.send("dump")).found);
    const std::string shot = dataDir + "/end.png";
    EXPECT_EQ(host.send("shot " + shot), "ok");
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(host.send("quit"), "ok");
}

}  // namespace
