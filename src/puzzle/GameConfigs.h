// What the player is about to play and the game's rules: the catalogue of word
// categories, the chosen game type, difficulty and category, the running game clock,
// the choice of words for a new puzzle, and the star rating and best-time rules. The
// records themselves are kept by the record store the application wires in; this class
// decides what is written there. No engine and no storage: the catalogue arrives as
// text. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "puzzle/RecordStore.h"

// One word category; its id is its key in the catalogue and names the same subject in
// every language.
struct Subject {
    std::vector<std::string> wordlist;
    std::string name;
    // The name of its picture under common/select/: the English name of the category of
    // the same id ("" means the name itself).
    std::string picture = std::string();
};

// One difficulty setting, handed out by value.
struct GameModeItem {
    int32_t rows = 0;
    int32_t columns = 0;
    float fontSize = 0.0f;
    int32_t wordCount = 0;
    int32_t questionCount = 0;
    std::string name;
    std::string image;
};

// How the game just ended, as checkGameOver rated it: the time it took, its own star
// rating (hints included), the hints used, whether it became the record and whether the
// blitz clock ran out. usedTime is -1 before any game ended.
struct GameOutcome {
    float usedTime = -1.0f;
    float star = -1.0f;
    int hintsUsed = 0;
    bool newBest = false;
    bool timeOver = false;
};

class GameConfigs {
public:
    static constexpr int kGameTypeClassical = 0;
    static constexpr int kGameTypeBlitz = 1;
    static constexpr int kGameModeEasy = 0;
    static constexpr int kGameModeMedium = 1;
    static constexpr int kGameModeHard = 2;
    static constexpr float kBlitzSeconds = 60.0f;
    static constexpr const char* kSubjectsFile = "common/subjects.json";
    // The highest category id the catalogue takes. The player's records are an array
    // indexed by category id, so one huge id would make them gigabytes; the shipped
    // catalogue uses 1-19 and this leaves room for thousands.
    static constexpr int32_t kMaxSubjectId = 9999;

    static GameConfigs* getInstance();

    // Catalogue. Reads kSubjectsFile through the engine's file utilities, so it is
    // defined in the game library (GameConfigsLoader.cpp), not in the rules library.
    // Always returns true: a missing or unparsable file leaves it empty.
    bool loadSubjectsConfig();
    // Parses catalogue text into the catalogue, replacing what it held; false when the
    // text is not a JSON object (the catalogue is then left empty). Words that could be
    // dealt but never found (blank, anything but letters and the spaces, hyphens and
    // apostrophes between them, listed twice in their category) are left out, each noted in skippedWords when given; so are categories
    // whose id is negative or above kMaxSubjectId, each noted in refusedCategories.
    bool loadSubjectsFromText(const std::string& text,
                              std::vector<std::string>* skippedWords = nullptr,
                              std::vector<std::string>* refusedCategories = nullptr);
    const std::map<int32_t, Subject>& getSubjects() const { return subjects_; }

    // Languages. English is kSubjectsFile; every other language a compact word list
    // (puzzle/CatalogueText.h) kLanguageFolder + code + ".txt", one for each code of
    // kLanguageFileCodes. The categories, their names, their words and the grid's filler
    // letters follow the language chosen; a language the catalogue has no words in gives
    // English.
    static constexpr const char* kEnglish = "en";
    static constexpr const char* kLanguageFolder = "common/subjects/";
    static const std::vector<std::string>& languageFileCodes();
    // Adds one language's word lists (replacing an earlier one of the same code) and
    // applies the current language again; false when the text is not a word list.
    bool addLanguageFromText(const std::string& text, std::vector<std::string>* problems = nullptr);
    // The languages there are words in, English first, each as (code, its own name).
    std::vector<std::pair<std::string, std::string>> getLanguages() const;
    // Sets the language wanted; getLanguage gives the one in use (English while the
    // wanted one has no words, which it gets once they are added).
    void setLanguage(const std::string& code);
    const std::string& getLanguage() const { return language_; }
    // The current language's filler letters and their weights (empty for English: A-Z).
    // Every category with the words of every language: its name in the current language
    // (English where that has none), its words those of all languages. What a puzzle kept
    // in another language is checked against, so changing the language loses no game.
    std::map<int32_t, Subject> getSubjectsOfEveryLanguage() const;
    const std::vector<std::string>& getFillerAlphabet() const;
    const std::vector<double>& getFillerWeights() const;
    // The language a launch starts in: the one the player chose in the settings, else
    // the device's (from the host bridge), else English. Defined with the loader.
    static std::string chosenLanguage();
    // Keeps the player's choice for the next launches and applies it. Defined with the
    // loader.
    void chooseLanguage(const std::string& code);
    static constexpr const char* kLanguageKey = "language";

    // Difficulty and game type.
    GameModeItem getCurrentGameMode() const;
    static GameModeItem gameModeAt(int index);
    std::string getCurrentGameTypeName() const;
    int getCurrentGameType() const { return gameType_; }
    int getCurrentGameModeIndex() const { return gameModeIndex_; }
    bool isClassicalGameType() const { return gameType_ == kGameTypeClassical; }
    bool isBlitzGameType() const { return gameType_ == kGameTypeBlitz; }
    // Out-of-range values are ignored (a kept puzzle brings its own back).
    void setCurrentGameType(int gameType);
    void setCurrentGameModeIndex(int gameModeIndex);
    void addGameMode();
    void minusGameMode();
    void addGameType();
    void minusGameType();

    // Category.
    int getCurrentSubjectId() const { return currentSubjectId_; }
    void setCurrentSubjectId(int subjectId) { currentSubjectId_ = subjectId; }
    // Picks one of the catalogue's ids at random; an empty catalogue leaves the category
    // as it is.
    void randomSetCurrentSubjectId();
    // The current category's entry (created empty when the id is not in the catalogue).
    Subject& getCurrentSubject();

    // Fills the words to hide and the words to ask for in a new puzzle of the current
    // category and difficulty. Fewer than wordCount come back when the category runs
    // out of words that fit the grid.
    void getWordSearchDataInfo(std::vector<std::string>& words,
                               std::vector<std::string>& questions);

    // Clock: counts up from 0 in classical games, down from 60 seconds in blitz.
    void initGameTime();
    void updateGameTime(float elapsedSeconds);
    bool isGameTimeOver() const;
    float getGameUseTime() const;
    float getGameTime() const { return gameTime_; }
    // Puts the clock where a kept game left it.
    void setGameTime(float seconds) { gameTime_ = seconds; }

    // Hints of the game in play (reset by initGameTime). A classical hint costs the
    // game's rating kHintStarStep stars; a blitz hint takes kBlitzHintSeconds off the
    // clock instead (never below zero).
    static constexpr float kHintStarStep = 1.0f;
    static constexpr float kBlitzHintSeconds = 5.0f;
    void useHint();
    int getHintsUsed() const { return hintsUsed_; }
    // Puts the count where a kept game left it (negative values read as none).
    void setHintsUsed(int hints) { hintsUsed_ = hints > 0 ? hints : 0; }
    std::string getFormatGameTime() const;
    static std::string formatGameTime(float seconds);

    // Rating and records of the current category, type and difficulty.
    // The current game's rating: the time's stars less the classical hints' cost.
    float calculateStar() const;
    static float calculateStar(float targetSeconds, float usedSeconds);
    static float starTargetTime(int slot);
    static int recordSlot(int gameType, int gameModeIndex) { return gameType * 3 + gameModeIndex; }
    int currentSlot() const { return recordSlot(gameType_, gameModeIndex_); }
    // Rates the game that just ended, stores it when it is the record and remembers
    // the outcome (getLastOutcome).
    void checkGameOver();
    const GameOutcome& getLastOutcome() const { return lastOutcome_; }
    float getStar(int subjectId, int gameType, int gameModeIndex) const;
    float getCurrentStar() const;
    std::string getCurrentFormatScore() const;
    std::string getCurrentFormatBestTime() const;

    // Where the records are read and written (not owned; it must outlive its use here).
    // The application sets one at launch. Without one there are no records: every read
    // gives none and a finished game is rated but not kept.
    void setRecordStore(RecordStore* store) { records_ = store; }
    RecordStore* getRecordStore() const { return records_; }

    // The pure record rules behind checkGameOver and the two texts.
    static bool recordShouldBeReplaced(float storedTime, float usedTime);
    static std::string formatScore(float star);
    static std::string formatBestTime(float time);

    // Back to the state of a new process (classical, easy, category 0, empty catalogue,
    // clock at 0, no record store), for tests.
    void reset();

private:
    GameConfigs() = default;

    // The stored result of one category and slot ((-1, -1) when none), and storing one.
    BestResult readRecord(int subjectId, int slot) const;
    void writeRecord(int subjectId, int slot, float star, float time);

    // The English categories (from the JSON catalogue) and the other languages' lists.
    struct Words {
        std::string name;
        std::map<int32_t, Subject> subjects;
        std::vector<std::string> alphabet;
        std::vector<double> weights;
    };
    void applyLanguage();

    std::map<int32_t, Subject> subjects_;
    std::map<std::string, Words> languages_;
    std::string wantedLanguage_ = kEnglish;  // as set; language_ is what it gives
    std::string language_ = kEnglish;
    int32_t gameModeIndex_ = kGameModeEasy;
    int32_t gameType_ = kGameTypeClassical;
    int32_t currentSubjectId_ = 0;
    float gameTime_ = 0.0f;
    int hintsUsed_ = 0;
    GameOutcome lastOutcome_;
    RecordStore* records_ = nullptr;
};
