// The game's rules and the player's current choices: catalogue parsing, difficulty and
// type cycling, word choice, the clock, the star rating and when a result becomes the
// record. Reading the catalogue file lives in GameConfigsLoader.cpp (part of the game
// library, on the engine's file utilities); this file sees neither engine nor storage.
#include "puzzle/GameConfigs.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>

#include "base/JsonText.h"
#include "base/RandomSource.h"
#include "puzzle/CatalogueText.h"
#include "puzzle/Letters.h"

namespace {

// Indexed by kGameModeEasy, kGameModeMedium and kGameModeHard, so the order must follow those
// constants. The numbers are rows, columns, font size, words to hide and words to ask for.
const GameModeItem kGameModes[3] = {
    {9, 9, 50.0f, 6, 6, "EASY", "common/play/wordsearch_play_easy.png"},
    {11, 11, 44.0f, 9, 9, "MEDIUM", "common/play/wordsearch_play_medium.png"},
    {13, 13, 38.0f, 12, 12, "HARD", "common/play/wordsearch_play_hard.png"},
};

// Seconds that earn the full five stars, by record slot (type × 3 + difficulty).
constexpr float kStarTargetSeconds[6] = {15, 18, 12, 15, 18, 12};

// Appends `count` entries of `pool` drawn at random without replacement to `chosen`,
// fewer when the pool runs out. Each draw picks by position among the entries still
// left, in their original order; the positions are kept in a small index list so a
// removal moves integers rather than strings.
void drawWithoutReplacement(const std::vector<const std::string*>& pool, int count,
                            std::vector<std::string>& chosen) {
    // Holds positions in pool; entry i of left is the i-th word still undrawn.
    std::vector<uint32_t> left(pool.size());
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = static_cast<uint32_t>(i);
    for (int i = 0; i < count && !left.empty(); ++i) {
        // The loop condition has already ruled out an empty list, so the modulo never divides by
        // zero.
        const std::size_t index = RandomSource::next() % left.size();
        chosen.push_back(*pool[left[index]]);
        // Erasing rather than swapping with the last entry keeps the original order, so a given
        // random stream picks the same words. From positions 0, 1, 2 a draw of 4 gives index 1 and
        // leaves 0, 2; a second draw of 1 then takes position 2.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// One category entry: {"subjectid": int, "wordlist": [string...]}. False when the
// entry has no integral id. Words that cannot be played are left out and noted.
bool readSubject(const std::string& name, const Json::Value& entry, int32_t& id, Subject& subject,
                 std::vector<std::string>* skipped) {
    // The object test must come first, since looking up a member by name is only valid on an
    // object.
    if (!entry.isObject() || !entry["subjectid"].isInt()) return false;
    id = entry["subjectid"].asInt();
    subject.name = name;
    subject.picture = name;
    const Json::Value& list = entry["wordlist"];
    // A category without a word array is still accepted, with an empty word list.
    if (!list.isArray()) return true;
    std::vector<std::string> words;
    for (const Json::Value& value : list) {
        if (value.isString()) words.push_back(value.asString());
    }
    subject.wordlist = playableWords(name, words, skipped);
    return true;
}

}  // namespace

GameConfigs* GameConfigs::getInstance() {
    // Allocated once and never deleted, so the pointer stays usable even while other static
    // objects are being destroyed at exit.
    static GameConfigs* instance = new GameConfigs();
    return instance;
}

void GameConfigs::reset() {
    // The object is a singleton that outlives each test, so any field added to the class has to be
    // set back here too.
    subjects_.clear();
    languages_.clear();
    wantedLanguage_ = kEnglish;
    language_ = kEnglish;
    gameModeIndex_ = kGameModeEasy;
    gameType_ = kGameTypeClassical;
    currentSubjectId_ = 0;
    gameTime_ = 0.0f;
    hintsUsed_ = 0;
    lastOutcome_ = GameOutcome();
    records_ = nullptr;
}

// ---- Catalogue ----

bool GameConfigs::loadSubjectsFromText(const std::string& text,
                                       std::vector<std::string>* skippedWords,
                                       std::vector<std::string>* refusedCategories) {
    subjects_.clear();
    Words& english = languages_[kEnglish];
    // The English entry is emptied before the text is parsed, so a failed load leaves none of the
    // earlier English words behind. The other languages' lists are untouched.
    english = Words{"English", {}, {}, {}};
    Json::Value root;
    if (!parseJsonText(text, root) || !root.isObject()) {
        applyLanguage();
        return false;
    }
    // getMemberNames() lists the members in ascending order of their names, so a later
    // name with an id already seen replaces the earlier category.
    for (const std::string& name : root.getMemberNames()) {
        int32_t id = 0;
        Subject subject;
        if (!readSubject(name, root[name], id, subject, skippedWords)) continue;
        // The entry has been read in full by now, so a refused category may still have added notes
        // to skippedWords.
        if (id < 0 || id > kMaxSubjectId) {
            if (refusedCategories) {
                refusedCategories->push_back(name + " (id " + std::to_string(id) + ")");
            }
            continue;
        }
        english.subjects[id] = std::move(subject);
    }
    applyLanguage();
    return true;
}

const std::vector<std::string>& GameConfigs::languageFileCodes() {
    // This order is also the order in which getLanguages offers the languages after English.
    static const std::vector<std::string> codes = {"de", "fr", "es", "it", "ru"};
    return codes;
}

bool GameConfigs::addLanguageFromText(const std::string& text, std::vector<std::string>* problems) {
    LanguageCatalogue catalogue;
    // A word list claiming the English code is refused, because English comes only from the JSON
    // catalogue and would be overwritten here.
    if (!parseCatalogueText(text, catalogue, problems) || catalogue.code == kEnglish) return false;
    languages_[catalogue.code] = Words{catalogue.name, std::move(catalogue.subjects),
                                       std::move(catalogue.alphabet), std::move(catalogue.weights)};
    // The new list may be the one wantedLanguage_ has been waiting for, in which case it replaces
    // the English fallback now.
    applyLanguage();
    return true;
}

std::vector<std::pair<std::string, std::string>> GameConfigs::getLanguages() const {
    std::vector<std::pair<std::string, std::string>> list;
    const auto english = languages_.find(kEnglish);
    list.emplace_back(kEnglish, english != languages_.end() ? english->second.name : "English");
    // Walks the fixed code list rather than languages_, which gives a set order and leaves out
    // languages whose lists are missing or have no categories.
    for (const std::string& code : languageFileCodes()) {
        const auto words = languages_.find(code);
        if (words != languages_.end() && !words->second.subjects.empty()) {
            list.emplace_back(code, words->second.name);
        }
    }
    return list;
}

void GameConfigs::setLanguage(const std::string& code) {
    // The wish is kept apart from the language in use, so choosing a language before its words are
    // loaded is not lost; applyLanguage tries it again after every load.
    wantedLanguage_ = code;
    applyLanguage();
}

// The current language's categories become the catalogue, each with the picture of the
// English category of its id; a language without words gives English.
void GameConfigs::applyLanguage() {
    // Starts from the wanted language each time, not from the last fallback. With "fr" wanted and
    // no French words, language_ becomes "en"; once French is added, the next call gives "fr".
    language_ = wantedLanguage_;
    auto chosen = languages_.find(language_);
    if (chosen == languages_.end() || chosen->second.subjects.empty()) {
        language_ = kEnglish;
        chosen = languages_.find(kEnglish);
    }
    // A copy, so changes made through getCurrentSubject do not reach languages_ and last only
    // until the next call of this method. References into the earlier subjects_ must not be kept
    // across it.
    subjects_ = chosen != languages_.end() ? chosen->second.subjects : std::map<int32_t, Subject>();
    const auto english = languages_.find(kEnglish);
    for (auto& entry : subjects_) {
        Subject& subject = entry.second;
        // The category's own name stands in when English has no category of the same id.
        subject.picture = subject.name;
        if (english == languages_.end()) continue;
        const auto same = english->second.subjects.find(entry.first);
        if (same != english->second.subjects.end()) subject.picture = same->second.name;
    }
}

std::map<int32_t, Subject> GameConfigs::getSubjectsOfEveryLanguage() const {
    std::map<int32_t, Subject> every = subjects_;
    for (const auto& language : languages_) {
        // The current language's words are already in the starting copy; merging them again would
        // list each twice.
        if (language.first == language_) continue;
        for (const auto& entry : language.second.subjects) {
            Subject& merged = every[entry.first];
            // An empty name marks an entry that the lookup has just created, so it takes its name
            // and picture from this language. Categories already present keep theirs and only gain
            // words.
            if (merged.name.empty()) merged = Subject{{}, entry.second.name, entry.second.picture};
            merged.wordlist.insert(merged.wordlist.end(), entry.second.wordlist.begin(),
                                   entry.second.wordlist.end());
        }
    }
    return every;
}

const std::vector<std::string>& GameConfigs::getFillerAlphabet() const {
    // The method returns a reference, so the empty result must be an object that outlives the
    // call.
    static const std::vector<std::string> none;
    const auto words = languages_.find(language_);
    return words != languages_.end() ? words->second.alphabet : none;
}

const std::vector<double>& GameConfigs::getFillerWeights() const {
    static const std::vector<double> none;
    const auto words = languages_.find(language_);
    return words != languages_.end() ? words->second.weights : none;
}

// ---- Difficulty, type and category ----

GameModeItem GameConfigs::gameModeAt(int index) {
    // An index outside 0 to 2 gives the medium setting instead of reading past the table.
    if (index < 0 || index > 2) index = kGameModeMedium;
    return kGameModes[index];
}

GameModeItem GameConfigs::getCurrentGameMode() const {
    return gameModeAt(gameModeIndex_);
}

std::string GameConfigs::getCurrentGameTypeName() const {
    return gameType_ == kGameTypeBlitz ? "BLITZ" : "CLASSICAL";
}

void GameConfigs::setCurrentGameType(int gameType) {
    if (gameType == kGameTypeClassical || gameType == kGameTypeBlitz) gameType_ = gameType;
}

void GameConfigs::setCurrentGameModeIndex(int gameModeIndex) {
    if (gameModeIndex >= kGameModeEasy && gameModeIndex <= kGameModeHard) {
        gameModeIndex_ = gameModeIndex;
    }
}

void GameConfigs::addGameMode() {
    gameModeIndex_ = (gameModeIndex_ + 1) % 3;
}
void GameConfigs::minusGameMode() {
    // Adding 3 before the remainder keeps the value from going negative: stepping back from easy
    // gives (0 - 1 + 3) % 3 = 2, which is hard.
    gameModeIndex_ = (gameModeIndex_ - 1 + 3) % 3;
}
void GameConfigs::addGameType() {
    gameType_ = (gameType_ + 1) % 2;
}
void GameConfigs::minusGameType() {
    gameType_ = (gameType_ - 1 + 2) % 2;
}

void GameConfigs::randomSetCurrentSubjectId() {
    if (subjects_.empty()) return;
    // The catalogue's ids need not run from 1: draw among those that exist.
    auto chosen = subjects_.begin();
    // The draw is a position in the map, not an id: with ids 2, 5 and 9, a draw of 4 gives
    // position 1 and so id 5. Map iterators cannot jump, hence the advance.
    std::advance(chosen, static_cast<std::ptrdiff_t>(RandomSource::next() % subjects_.size()));
    currentSubjectId_ = chosen->first;
}

Subject& GameConfigs::getCurrentSubject() {
    // Indexing the map adds an empty entry for an unknown id, which is why this method cannot be
    // const.
    return subjects_[currentSubjectId_];
}

void GameConfigs::getWordSearchDataInfo(std::vector<std::string>& words,
                                        std::vector<std::string>& questions) {
    words.clear();
    questions.clear();
    const GameModeItem mode = getCurrentGameMode();
    // Only words that fit along a row of the grid are candidates.
    std::vector<const std::string*> candidates;
    for (const std::string& word : getCurrentSubject().wordlist) {
        // The length compared is the letter count, not the size of the string in bytes, which is
        // larger for words with non-ASCII letters.
        if (static_cast<int64_t>(letters::letterCount(word)) <= mode.rows) {
            // Points into the category's own word list, which must not change until the draw below
            // has copied the chosen words.
            candidates.push_back(&word);
        }
    }
    words.reserve(static_cast<std::size_t>(std::max(mode.wordCount, 0)));
    drawWithoutReplacement(candidates, mode.wordCount, words);

    if (mode.questionCount == mode.wordCount) {
        // With equal counts every hidden word is asked for, in the same order and without drawing
        // again, so no further random values are used up.
        questions = words;
    } else {
        std::vector<const std::string*> pool;
        // The questions are drawn from the hidden words, so each one asked for is in words. The
        // pointers refer into words, so questions has to be a different vector.
        for (const std::string& word : words) pool.push_back(&word);
        drawWithoutReplacement(pool, mode.questionCount, questions);
    }
}

// ---- Clock ----

void GameConfigs::initGameTime() {
    // The starting value depends on the game type, so the type must be set before the clock is
    // started.
    gameTime_ = isBlitzGameType() ? kBlitzSeconds : 0.0f;
    hintsUsed_ = 0;
}

void GameConfigs::useHint() {
    ++hintsUsed_;
    // Time taken off the clock also counts as time used: with 40 seconds left a hint leaves 35,
    // and getGameUseTime goes from 20 to 25. With 3 seconds left the clock stops at 0 and
    // isGameTimeOver becomes true.
    if (isBlitzGameType()) gameTime_ = std::max(0.0f, gameTime_ - kBlitzHintSeconds);
}

void GameConfigs::updateGameTime(float elapsedSeconds) {
    if (isBlitzGameType()) {
        // The clock is not held at zero here, so the last step may take it slightly below;
        // isGameTimeOver therefore tests for zero or less.
        gameTime_ -= elapsedSeconds;
    } else {
        gameTime_ += elapsedSeconds;
    }
}

bool GameConfigs::isGameTimeOver() const {
    return isBlitzGameType() && gameTime_ <= 0.0f;
}

float GameConfigs::getGameUseTime() const {
    // Turns the blitz countdown into elapsed time, so rating and records treat both game types
    // alike.
    return isBlitzGameType() ? kBlitzSeconds - gameTime_ : gameTime_;
}

std::string GameConfigs::getFormatGameTime() const {
    return formatGameTime(gameTime_);
}

std::string GameConfigs::formatGameTime(float seconds) {
    // A blitz clock may overshoot below zero by part of a frame; it shows as 00:00.
    double t = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
    // Caps the value so that the conversions to int below cannot overflow; the cap comes to 277777
    // hours.
    t = std::min(t, 1.0e9);
    const int hours = static_cast<int>(t / 3600);
    const int minutes = static_cast<int>((t - hours * 3600.0) / 60);
    const int secs = static_cast<int>(t - hours * 3600.0 - minutes * 60.0);
    char text[32];
    if (hours > 0) {
        // From one hour on the text shows hours and minutes and drops the seconds: 3725 seconds
        // gives "1h:02", while 125 seconds gives "02:05".
        std::snprintf(text, sizeof text, "%dh:%02d", hours, minutes);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, secs);
    }
    return text;
}

// ---- Rating and records ----

float GameConfigs::starTargetTime(int slot) {
    // An unknown slot is rated as classical medium, slot 0 × 3 + 1 = 1, with a target of 18
    // seconds.
    if (slot < 0 || slot > 5) slot = recordSlot(kGameTypeClassical, kGameModeMedium);
    return kStarTargetSeconds[slot];
}

float GameConfigs::calculateStar(float targetSeconds, float usedSeconds) {
    // Written as a negation so that NaN, as well as zero and negative times, takes this branch and
    // never reaches the division.
    if (!(usedSeconds > 0.0f)) return 5.0f;
    // Reaching the target or beating it gives the full 5; beyond it the stars fall in proportion.
    // A target of 18 and 24 seconds used give 5 × 0.75 = 3.75.
    return 5.0f * std::min(targetSeconds / usedSeconds, 1.0f);
}

float GameConfigs::calculateStar() const {
    const float star = calculateStar(starTargetTime(currentSlot()), getGameUseTime());
    if (isBlitzGameType()) return star;  // blitz hints cost time, which the stars count
    // Each classical hint takes a whole star off, down to 0 at the lowest: 3.75 stars with one
    // hint become 2.75, and with four hints 0.
    return std::max(0.0f, star - kHintStarStep * static_cast<float>(hintsUsed_));
}

bool GameConfigs::recordShouldBeReplaced(float storedTime, float usedTime) {
    // A stored time of zero or less means there is no record yet, so any result is taken. An equal
    // time leaves the stored record in place.
    return storedTime <= 0.0f || storedTime > usedTime;
}

std::string GameConfigs::formatScore(float star) {
    char text[32];
    // Scales 0 to 5 stars to 0 to 100000 and cuts off the fraction: 3.75 stars give "75000 Score".
    std::snprintf(text, sizeof text, "%d Score", static_cast<int>(star / 5.0f * 100000.0f));
    return text;
}

std::string GameConfigs::formatBestTime(float time) {
    // The time of a missing record is -1, which shows as a question mark.
    return time >= 0.0f ? formatGameTime(time) : "?";
}

void GameConfigs::checkGameOver() {
    // Must run while the clock, the hint count and the current choices are still those of the
    // finished game, since the rating and the slot are worked out from them. The old record is
    // read before anything is written.
    const BestResult stored = readRecord(currentSubjectId_, currentSlot());
    const float used = getGameUseTime();
    lastOutcome_ = GameOutcome{used, calculateStar(), hintsUsed_, false, isGameTimeOver()};
    // Time alone decides whether the record changes; the star rating is stored beside it and not
    // compared.
    if (recordShouldBeReplaced(stored.time, used)) {
        writeRecord(currentSubjectId_, currentSlot(), lastOutcome_.star, used);
        lastOutcome_.newBest = true;
    }
}

float GameConfigs::getStar(int subjectId, int type, int modeIndex) const {
    return readRecord(subjectId, recordSlot(type, modeIndex)).star;
}

float GameConfigs::getCurrentStar() const {
    return getStar(currentSubjectId_, gameType_, gameModeIndex_);
}

std::string GameConfigs::getCurrentFormatScore() const {
    return formatScore(readRecord(currentSubjectId_, currentSlot()).star);
}

std::string GameConfigs::getCurrentFormatBestTime() const {
    return formatBestTime(readRecord(currentSubjectId_, currentSlot()).time);
}

BestResult GameConfigs::readRecord(int subjectId, int slot) const {
    // Without a store the default result stands for "no record", so callers need no null check of
    // their own.
    return records_ ? records_->readBest(subjectId, slot) : BestResult();
}

void GameConfigs::writeRecord(int subjectId, int slot, float star, float time) {
    if (records_) records_->writeBest(subjectId, slot, BestResult{star, time});
}
