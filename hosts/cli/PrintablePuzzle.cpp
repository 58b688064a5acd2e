// A generated puzzle turned from the generator's coordinates (1-based, y upward, a
// border around the grid) into rows from the top and 0-based columns.
#include "PrintablePuzzle.h"

#include <algorithm>

#include "puzzle/wordsearch.h"

namespace {

// The generator's internal cell (x, y from 1, y upward) as a printed cell.
PrintablePuzzle::Cell printedCell(int x, int y, int rowCount) {
    return PrintablePuzzle::Cell{x - 1, rowCount - y};
}

Json::Value cellJson(const PrintablePuzzle::Cell& cell) {
    Json::Value value;
    value["column"] = cell.column;
    value["row"] = cell.row;
    return value;
}

}  // namespace

PrintablePuzzle PrintablePuzzle::fromGenerator(const wordsearch& generator,
                                               const std::string& category,
                                               const std::string& difficulty) {
    PrintablePuzzle puzzle;
    puzzle.category = category;
    puzzle.difficulty = difficulty;
    const int width = generator.XSize();
    const int height = generator.YSize();
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        std::vector<std::string> cells;
        for (int x = 0; x < width; ++x) {
            cells.push_back(generator.LetterText(x, y));
            row += cells.back();
        }
        puzzle.rows.push_back(row);
        puzzle.cells.push_back(cells);
    }
    for (const Word& word : generator.words) {
        if (!word.placed) continue;
        puzzle.words.push_back(PlacedWord{word.word, word.index,
                                          printedCell(word.x, word.y, height),
                                          printedCell(word.endX, word.endY, height)});
    }
    // create() sorts the words longest first; the list keeps the puzzle's own order.
    std::stable_sort(
        puzzle.words.begin(), puzzle.words.end(),
        [](const PlacedWord& a, const PlacedWord& b) { return a.colourIndex < b.colourIndex; });
    return puzzle;
}

Json::Value PrintablePuzzle::toJson() const {
    Json::Value value;
    value["category"] = category;
    value["difficulty"] = difficulty;
    Json::Value& rowList = value["rows"] = Json::Value(Json::arrayValue);
    for (const std::string& row : rows) rowList.append(row);
    Json::Value& wordList = value["words"] = Json::Value(Json::arrayValue);
    for (const PlacedWord& word : words) {
        Json::Value entry;
        entry["word"] = word.text;
        entry["start"] = cellJson(word.start);
        entry["end"] = cellJson(word.end);
        wordList.append(entry);
    }
    return value;
}
