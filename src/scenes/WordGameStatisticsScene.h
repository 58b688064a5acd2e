// The statistics screen, pushed over the lobby or the settings: per game type and
// difficulty the games played and won, the best time (from the stored records) and the
// average time of the games won (from the tally), then the daily puzzles done with the
// best daily time, the current and best daily streak, and the categories completed (a
// stored result in any slot that is not a lost blitz game). A close button pops it.
#pragma once

#include <string>
#include <vector>

#include "scenes/MenuScene.h"

class WordGameStatisticsScene : public MenuScene {
public:
    static WordGameStatisticsScene* create();
    static engine::Scene* scene();

    void menuCloseCallback(engine::Ref* sender);

    // The table's rows as shown, each its cells' texts left to right (the header first),
    // and the lines under it; for tests and tools.
    const std::vector<std::vector<std::string>>& getTable() const { return table_; }
    const std::vector<std::string>& getLines() const { return lines_; }

protected:
    friend class engine::RefFactory;
    WordGameStatisticsScene() = default;

    void initUI() override;

private:
    void fillTable();
    void fillLines();
    Block addTable(float topY);
    Block addLines(float topY);

    std::vector<std::vector<std::string>> table_;
    std::vector<std::string> lines_;
};
