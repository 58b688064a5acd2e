// The kept puzzle's JSON document and the checks a read document must pass:
// {"version": 1, "subject", "type", "difficulty", "rows": [top row first...],
//  "words": [{"text", "start": {"row", "col"}, "end": {...}}],
//  "found": [{"word", "from": {...}, "to": {...}, "colour": [r, g, b, a]}], "clock"}
// A word the generator could not hide has no "start" and "end".
#include "puzzle/KeptPuzzle.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "base/JsonText.h"
#include "puzzle/Letters.h"

namespace {

// The longest a classical clock is taken to have run: far beyond any real game, short of
// where a float stops counting seconds.
constexpr float kLongestClassicalClock = 1.0e7f;

Json::Value cellJson(const Grid& cell) {
    Json::Value value;
    value["row"] = cell.row;
    value["col"] = cell.col;
    return value;
}

// An absent member reads as null, which is no integer, so it fails like a wrong type. On failure
// out keeps its old value, which is why callers must look at the result.
bool readInt(const Json::Value& object, const char* key, int32_t& out) {
    const Json::Value& value = object[key];
    if (!value.isInt()) return false;
    out = value.asInt();
    return true;
}

// The object test has to come first, because JsonCpp does not allow a member lookup by name on a
// number, a string or an array. When only the column fails, out already holds the new row.
bool readCell(const Json::Value& value, Grid& out) {
    return value.isObject() && readInt(value, "row", out.row) && readInt(value, "col", out.col);
}

// A grid row's letters: one letter a cell, nothing between them.
bool rowLetters(const std::string& row, std::vector<std::string>& out) {
    // splitLetters lets a separator stand between two letters, which a grid row may not have.
    // Joining the letters again exposes it: "AB-C" splits into A, B, C and joins to "ABC", which
    // differs from the row. The comparison is with the composed row because splitLetters composes
    // before it cuts.
    if (!letters::splitLetters(row, out)) return false;
    std::string joined;
    for (const std::string& letter : out) joined += letter;
    return joined == letters::toNfc(row);
}

// A word's letters as the grid spells them, and the same read backwards.
std::vector<std::string> wordLetters(const std::string& text) {
    std::vector<std::string> parts;
    letters::splitLetters(text, parts);
    return parts;
}

// The parts of a document, each false with the reason.

bool readHeader(const Json::Value& root, KeptPuzzle& out, std::string& why) {
    // The header has to be read first: readRows takes the grid's size from the difficulty, and
    // readClock takes its range from the game type.
    int32_t version = 0;
    if (!readInt(root, "version", version) || version != KeptPuzzle::kVersion) {
        why = "not a kept puzzle of this version";
        return false;
    }
    if (!readInt(root, "subject", out.subjectId) || !readInt(root, "type", out.gameType) ||
        !readInt(root, "difficulty", out.difficulty)) {
        why = "no category, game type or difficulty";
        return false;
    }
    if (out.gameType != GameConfigs::kGameTypeClassical &&
        out.gameType != GameConfigs::kGameTypeBlitz) {
        why = "unknown game type " + std::to_string(out.gameType);
        return false;
    }
    if (out.difficulty < GameConfigs::kGameModeEasy ||
        out.difficulty > GameConfigs::kGameModeHard) {
        why = "unknown difficulty " + std::to_string(out.difficulty);
        return false;
    }
    return true;
}

bool readRows(const Json::Value& rows, KeptPuzzle& out, std::string& why) {
    // readHeader has already refused a difficulty outside easy to hard, so the lookup gets a known
    // one.
    const GameModeItem mode = GameConfigs::gameModeAt(out.difficulty);
    if (!rows.isArray() || static_cast<int>(rows.size()) != mode.rows) {
        why = "the grid does not have the difficulty's " + std::to_string(mode.rows) + " rows";
        return false;
    }
    std::vector<std::string> cells;
    for (const Json::Value& row : rows) {
        if (!row.isString() || !rowLetters(row.asString(), cells) ||
            static_cast<int>(cells.size()) != mode.columns) {
            why = "a grid row is not " + std::to_string(mode.columns) + " letters";
            return false;
        }
        // The row is kept as it was written, not as cells; letterAt cuts it into letters again on
        // each call.
        out.rowsTopFirst.push_back(row.asString());
    }
    return true;
}

// Needs the rows already in out, since the letters under each placed word are read from them.
bool readWords(const Json::Value& words, KeptPuzzle& out, std::string& why) {
    if (!words.isArray() || words.empty()) {
        why = "no words to find";
        return false;
    }
    for (const Json::Value& entry : words) {
        KeptPuzzle::Word word;
        if (!entry.isObject() || !entry["text"].isString() ||
            !letters::isPlayableWord(entry["text"].asString())) {
            why = "a word is not letters";
            return false;
        }
        word.text = entry["text"].asString();
        // Having "start" is what marks a word as placed. Without it the word is accepted with no
        // cells, and an "end" on its own is passed over.
        word.placed = entry.isMember("start");
        // The comparison is letter by letter and leaves separators out, so "ICE-CREAM" must cover
        // eight cells. Cells off the grid or not on one line give an empty list, which can't
        // match, because a playable word has at least one letter. Here the word must read forwards
        // from start to end.
        if (word.placed &&
            (!readCell(entry["start"], word.start) || !readCell(entry["end"], word.end) ||
             out.lettersBetween(word.start, word.end) != wordLetters(word.text))) {
            why = "the cells of " + word.text + " do not spell it";
            return false;
        }
        out.words.push_back(word);
    }
    return true;
}

bool readColour(const Json::Value& value, KeptPuzzle::Colour& out) {
    if (!value.isArray() || value.size() != 4) return false;
    // The order of these pointers is the order toText writes the parts in: red, green, blue,
    // alpha. Each must lie from 0 to 1, so a colour given as [255, 0, 0, 255] is refused.
    float* parts[4] = {&out.red, &out.green, &out.blue, &out.alpha};
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        if (!value[i].isNumeric() || value[i].asDouble() < 0 || value[i].asDouble() > 1) {
            return false;
        }
        *parts[i] = value[i].asFloat();
    }
    return true;
}

bool readFound(const Json::Value& found, KeptPuzzle& out, std::string& why) {
    if (!found.isArray()) {
        why = "no list of found words";
        return false;
    }
    // Word indexes already taken. The insert comes last in the test below, so only indexes within
    // the list get here, and a second insert of the same index reports false.
    std::set<int> seen;
    for (const Json::Value& entry : found) {
        KeptPuzzle::FoundWord word;
        if (!entry.isObject() || !readInt(entry, "word", word.word) || word.word < 0 ||
            word.word >= static_cast<int>(out.words.size()) || !seen.insert(word.word).second) {
            why = "a found word that is not one of the words, or found twice";
            return false;
        }
        const std::string& text = out.words[static_cast<size_t>(word.word)].text;
        const std::vector<std::string> spelt = wordLetters(text);
        // Ends that can't be read count as an empty line, which matches no word and is refused by
        // the test below.
        const std::vector<std::string> drawn =
            readCell(entry["from"], word.from) && readCell(entry["to"], word.to)
                ? out.lettersBetween(word.from, word.to)
                : std::vector<std::string>();
        // The player may draw from the last letter to the first, so T-A-C passes for CAT. The line
        // need not lie on the cells where the word was hidden; spelling it is enough.
        if (drawn != spelt && std::vector<std::string>(drawn.rbegin(), drawn.rend()) != spelt) {
            why = "the line over " + text + " does not spell it";
            return false;
        }
        if (!readColour(entry["colour"], word.colour)) {
            why = "the line over " + text + " has no colour";
            return false;
        }
        out.found.push_back(word);
    }
    // Indexes are in range and unique by now, so equal sizes mean that each word is found. With
    // five words, four found pass and five are refused; words that were not placed count too.
    if (out.found.size() >= out.words.size()) {
        why = "every word is found: the game was over";
        return false;
    }
    return true;
}

// The members a kept puzzle may have beyond its first form: the daily puzzle's day and the
// hints used.
bool readExtras(const Json::Value& root, KeptPuzzle& out, std::string& why) {
    // Both members are optional. When one is absent, out keeps the default that fromText has just
    // set: -1 for the day, 0 for the hints.
    if (root.isMember("daily")) {
        const Json::Value& daily = root["daily"];
        if (!daily.isIntegral() || daily.asInt64() < 0) {
            why = "the daily puzzle's day is not one";
            return false;
        }
        out.dailyDay = daily.asInt64();
    }
    if (!root.isMember("hints")) return true;
    if (!readInt(root, "hints", out.hints) || out.hints < 0 || out.hints > KeptPuzzle::kMostHints) {
        why = "the hints used are out of their range";
        return false;
    }
    return true;
}

bool readClock(const Json::Value& clock, KeptPuzzle& out, std::string& why) {
    const bool blitz = out.gameType == GameConfigs::kGameTypeBlitz;
    // A clock that is missing or not a number becomes -1, which lies outside both ranges, so one
    // test refuses it too.
    const double seconds = clock.isNumeric() ? clock.asDouble() : -1;
    // The blitz clock holds the seconds left, so 0 means the time is up and is refused. The
    // classical clock holds the seconds used, so 0 is a game just begun and passes.
    const bool inRange = blitz ? seconds > 0 && seconds <= GameConfigs::kBlitzSeconds
                               : seconds >= 0 && seconds <= kLongestClassicalClock;
    if (!std::isfinite(seconds) || !inRange) {
        why = "the clock is out of its range";
        return false;
    }
    out.clock = static_cast<float>(seconds);
    return true;
}

}  // namespace

// Writes the document fromText reads. Member names, the order of the colour parts and the rule for
// leaving members out have to stay the same on both sides.
std::string KeptPuzzle::toText() const {
    Json::Value root;
    root["version"] = kVersion;
    root["subject"] = subjectId;
    root["type"] = gameType;
    root["difficulty"] = difficulty;
    Json::Value& rows = root["rows"] = Json::Value(Json::arrayValue);
    for (const std::string& row : rowsTopFirst) rows.append(row);
    Json::Value& wordList = root["words"] = Json::Value(Json::arrayValue);
    for (const Word& word : words) {
        Json::Value entry;
        entry["text"] = word.text;
        if (word.placed) {
            entry["start"] = cellJson(word.start);
            entry["end"] = cellJson(word.end);
        }
        wordList.append(entry);
    }
    // The list is made an array before anything is added. With no word found it is then written as
    // [] and not as null, which readFound would refuse.
    Json::Value& foundList = root["found"] = Json::Value(Json::arrayValue);
    for (const FoundWord& word : found) {
        Json::Value entry;
        entry["word"] = word.word;
        entry["from"] = cellJson(word.from);
        entry["to"] = cellJson(word.to);
        Json::Value& colour = entry["colour"] = Json::Value(Json::arrayValue);
        for (float part :
             {word.colour.red, word.colour.green, word.colour.blue, word.colour.alpha}) {
            colour.append(part);
        }
        foundList.append(entry);
    }
    root["clock"] = clock;
    // Hints and day are written only when they differ from their defaults. Day 0 is a real day and
    // is written; -1 is left out.
    if (hints > 0) root["hints"] = hints;
    if (dailyDay >= 0) root["daily"] = static_cast<Json::Int64>(dailyDay);
    return compactJsonText(root);
}

// On false, out may be partly filled with what was read before the failing part, so it is not to
// be used.
bool KeptPuzzle::fromText(const std::string& text, KeptPuzzle& out, std::string& why) {
    // The readers append to the lists and leave optional members alone, so anything from an
    // earlier puzzle has to go first.
    out = KeptPuzzle();
    Json::Value root;
    std::string errors;
    if (!parseJsonText(text, root, &errors) || !root.isObject()) {
        // Text can be valid JSON without being an object, such as "[1]"; then the parser reports
        // no error and the first reason is given.
        why = errors.empty() ? "not a JSON object" : "not JSON: " + errors;
        return false;
    }
    // The first part that fails ends the chain and leaves its reason in why. The order matters:
    // rows need the difficulty, words need the rows, and found words need the words.
    return readHeader(root, out, why) && readRows(root["rows"], out, why) &&
           readWords(root["words"], out, why) && readFound(root["found"], out, why) &&
           readClock(root["clock"], out, why) && readExtras(root, out, why);
}

// Words are compared by their exact text, so one spelt differently in the catalogue counts as
// gone. Words added to the category since do no harm.
bool KeptPuzzle::fitsCatalogue(const std::map<int32_t, Subject>& subjects, std::string& why) const {
    const auto subject = subjects.find(subjectId);
    if (subject == subjects.end()) {
        why = "category " + std::to_string(subjectId) + " is no longer in the catalogue";
        return false;
    }
    const std::vector<std::string>& list = subject->second.wordlist;
    for (const Word& word : words) {
        if (std::find(list.begin(), list.end(), word.text) == list.end()) {
            why = word.text + " is no longer a word of " + subject->second.name;
            return false;
        }
    }
    return true;
}

std::string KeptPuzzle::letterAt(const Grid& cell) const {
    const int rows = static_cast<int>(rowsTopFirst.size());
    if (cell.row < 0 || cell.row >= rows || cell.col < 0) return std::string();
    std::vector<std::string> line;
    // A letter may take several bytes, so the column can't be used as a byte offset and the row is
    // cut into letters first. Rows are stored from the top but counted from the bottom: with 10
    // rows, row 0 is entry 9.
    rowLetters(rowsTopFirst[static_cast<size_t>(rows - 1 - cell.row)], line);
    return cell.col < static_cast<int>(line.size()) ? line[static_cast<size_t>(cell.col)]
                                                    : std::string();
}

std::vector<std::string> KeptPuzzle::lettersBetween(const Grid& from, const Grid& to) const {
    const int dRow = to.row - from.row;
    const int dCol = to.col - from.col;
    // A line is straight when one difference is 0 or both have the same size; 2 rows by 3 columns
    // is refused.
    if (dRow != 0 && dCol != 0 && std::abs(dRow) != std::abs(dCol)) return {};
    const int steps = std::max(std::abs(dRow), std::abs(dCol));
    std::vector<std::string> cells;
    for (int i = 0; i <= steps; ++i) {
        // Each difference is 0 or as large as steps, so the division is exact. From (4, 1) to (1,
        // 4) there are 3 steps, and i = 1 gives (3, 2). When both ends are the same cell, steps is
        // 0 and the division must be left out.
        const Grid cell(from.row + (steps ? i * dRow / steps : 0),
                        from.col + (steps ? i * dCol / steps : 0));
        std::string letter = letterAt(cell);
        // One cell off the grid empties the whole result, so callers don't get a shortened line.
        if (letter.empty()) return {};
        cells.push_back(std::move(letter));
    }
    return cells;
}
