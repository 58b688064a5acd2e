// The statistics: figures from the records and the tally, laid out as a table and lines.
#include "scenes/WordGameStatisticsScene.h"

#include <algorithm>
#include <cctype>

#include "audio/AudioPlayer.h"
#include "engine/scene/LabelTTF.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/TallyKeeper.h"
#include "puzzle/WordGameScene.h"
#include "runtime/SceneFlow.h"
#include "scenes/MenuPalette.h"

using engine::LabelTTF;
using engine::Vec2;

namespace {

// Table rows and the lines under the table share this step, and initUI also measures the table's
// room in it, so a change here moves all three.
constexpr float kRowGap = 44.0f;
// The columns' centres, from the middle of the screen: the slot, played, won, best,
// average.
constexpr float kColumnX[5] = {-220, -40, 50, 145, 245};

// Starts at index 1, so the first character stays as given and later words are lowered too: "VERY
// HARD" gives "Very hard". An empty string passes through.
std::string titleCase(std::string words) {
    for (size_t i = 1; i < words.size(); ++i) {
        // tolower is undefined for negative values, which a plain char can hold, hence the
        // unsigned cast.
        words[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[i])));
    }
    return words;
}

// Zero counts as no time, as does the -1 that bestTimeOf and fillTable use for a missing value.
std::string timeOrDash(float seconds) {
    return seconds > 0 ? GameConfigs::formatGameTime(seconds) : "-";
}

// The best stored time of a slot over the catalogue's categories; -1 for none. A lost
// blitz game's record (the whole minute) is no best time.
float bestTimeOf(int slot) {
    GameConfigs* configs = GameConfigs::getInstance();
    const RecordStore* records = configs->getRecordStore();
    float best = -1;
    if (!records) return best;
    for (const auto& subject : configs->getSubjects()) {
        const float time = records->readBest(subject.first, slot).time;
        // Slots 3 and up are the blitz ones. A time equal to kBlitzSeconds is skipped there but
        // stays valid in slots 0 to 2. categoriesCompleted applies the same rule inverted, so the
        // two must change together.
        if (time <= 0 || (slot >= 3 && time >= GameConfigs::kBlitzSeconds)) continue;
        if (best < 0 || time < best) best = time;
    }
    return best;
}

int categoriesCompleted() {
    GameConfigs* configs = GameConfigs::getInstance();
    const RecordStore* records = configs->getRecordStore();
    int completed = 0;
    if (!records) return completed;
    for (const auto& subject : configs->getSubjects()) {
        for (int slot = 0; slot < 6; ++slot) {
            const float time = records->readBest(subject.first, slot).time;
            if (time > 0 && (slot < 3 || time < GameConfigs::kBlitzSeconds)) {
                ++completed;
                // One valid slot completes the category; without the break, results in slots 0 and
                // 4 would count it twice.
                break;
            }
        }
    }
    return completed;
}

}  // namespace

WordGameStatisticsScene* WordGameStatisticsScene::create() {
    return engine::createAutoreleased<WordGameStatisticsScene>();
}

engine::Scene* WordGameStatisticsScene::scene() {
    return sceneWith(create());
}

// The fill methods turn the stored figures into texts first, because the add methods only lay out
// what table_ and lines_ already hold. Each add method returns its labels as a block for
// shareHeight.
void WordGameStatisticsScene::initUI() {
    const engine::Size win = winSize();
    addWhitePage(engine::menuHandler(&WordGameStatisticsScene::menuCloseCallback));
    LabelTTF* title = text("Statistics", MenuPalette::kBoldFont, 40, MenuPalette::kTextGrey);
    title->setPosition(Vec2(win.width * 0.5f, win.height - 150));
    addChild(title);
    fillTable();
    fillLines();
    const Block table = addTable(title->getPositionY() - 100);
    // The table's seven rows end 6 * 44 = 264 below its top and the lines start 8 * 44 = 352 below
    // it, which leaves two row steps between them.
    const Block lines = addLines(title->getPositionY() - 100 - kRowGap * 8);
    shareHeight({{title}, table, lines}, win.height, 0);
}

void WordGameStatisticsScene::fillTable() {
    const TallyKeeper* keeper = TallyKeeper::installed();
    const PlayerTally tally = keeper ? keeper->tally() : PlayerTally();
    // Assigning replaces earlier rows, so a second fill would not duplicate them.
    table_ = {{"", "Played", "Won", "Best", "Average"}};
    for (int type = 0; type < 2; ++type) {
        for (int mode = 0; mode < 3; ++mode) {
            const int slot = GameConfigs::recordSlot(type, mode);
            const PlayerTally::Slot& counts = tally.slot(slot);
            // The check avoids dividing by zero when nothing was won; -1 then shows as a dash.
            const float average =
                counts.won > 0 ? static_cast<float>(counts.wonSeconds / counts.won) : -1;
            // Best comes from the record store and the other figures from the tally, so one can be
            // present without the other.
            table_.push_back({std::string(type == 0 ? "Classical " : "Blitz ") +
                                  titleCase(GameConfigs::gameModeAt(mode).name),
                              std::to_string(counts.played), std::to_string(counts.won),
                              timeOrDash(bestTimeOf(slot)), timeOrDash(average)});
        }
    }
}

void WordGameStatisticsScene::fillLines() {
    const TallyKeeper* keeper = TallyKeeper::installed();
    const PlayerTally tally = keeper ? keeper->tally() : PlayerTally();
    const int64_t today = WordGameScene::today();
    // The bytes C2 B7 are a middle dot in UTF-8. The space after them also ends the hex escape,
    // which would otherwise swallow the "b" of "best".
    lines_ = {
        "Daily puzzles done: " + std::to_string(tally.dailyCount()) + "  \xC2\xB7  best " +
            timeOrDash(tally.bestDailySeconds()),
        "Daily streak: " + std::to_string(tally.currentStreak(today)) + "  \xC2\xB7  best " +
            std::to_string(tally.bestStreak()),
        "Categories completed: " + std::to_string(categoriesCompleted()) + " of " +
            std::to_string(GameConfigs::getInstance()->getSubjects().size()),
    };
}

MenuScene::Block WordGameStatisticsScene::addTable(float topY) {
    Block block;
    const float centre = winSize().width * 0.5f;
    for (size_t row = 0; row < table_.size(); ++row) {
        for (size_t column = 0; column < table_[row].size(); ++column) {
            const bool header = row == 0 || column == 0;
            LabelTTF* cell =
                text(table_[row][column], header ? MenuPalette::kBoldFont : MenuPalette::kLightFont,
                     24, column == 0 ? MenuPalette::kTitleGreen : MenuPalette::kTextGrey);
            // Anchored at the left edge, row names of different lengths start at the same x.
            if (column == 0) cell->setAnchorPoint(Vec2(0, 0.5f));
            // Row 2 of column 0 starts at centre - 220 - 100 = centre - 320, at height topY - 88.
            cell->setPosition(Vec2(centre + kColumnX[column] - (column == 0 ? 100 : 0),
                                   topY - kRowGap * static_cast<float>(row)));
            addChild(cell);
            block.push_back(cell);
        }
    }
    return block;
}

MenuScene::Block WordGameStatisticsScene::addLines(float topY) {
    Block block;
    for (size_t i = 0; i < lines_.size(); ++i) {
        LabelTTF* line = text(lines_[i], MenuPalette::kLightFont, 26, MenuPalette::kTextGrey);
        line->setPosition(Vec2(winSize().width * 0.5f, topY - kRowGap * static_cast<float>(i)));
        addChild(line);
        block.push_back(line);
    }
    return block;
}

// initUI hands this to addWhitePage as the page's close handler; the sender is not used.
void WordGameStatisticsScene::menuCloseCallback(engine::Ref*) {
    AudioPlayer::getInstance()->playEffectByKey("btn-click");
    SceneFlow::pop(this);
}
