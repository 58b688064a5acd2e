// The play scene: layout, puzzle set-up, selection by touch, answer checking, the clock
// and the end of the game.
#include "puzzle/WordGameScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include "audio/AudioPlayer.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/input/Touch.h"
#include "engine/platform/Log.h"
#include "engine/scene/CachedDrawingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/DailyPuzzle.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/HintPicker.h"
#include "puzzle/Letters.h"
#include "puzzle/PlayLook.h"
#include "puzzle/PuzzleKeeper.h"
#include "puzzle/TallyKeeper.h"
#include "puzzle/wordsearch.h"
#include "runtime/Clock.h"
#include "runtime/SceneFlow.h"
#include "services/AdPlaces.h"
#include "services/HostActivities.h"
#include "widgets/ScreenFrame.h"

using engine::Color3B;
using engine::Color4B;
using engine::Color4F;
using engine::DrawNode;
using engine::LabelTTF;
using engine::Vec2;

namespace {

const char* const kLogTag = "WordGameScene";
const char* const kBoldFont = "Helvetica-Bold";
const char* const kPlainFont = "Helvetica";
const char* const kLightFont = "Helvetica-Light";
const char* const kPausePicture = "common/play/wordsearch_play_pause.png";
const char* const kClockPicture = "common/play/wordsearch_play_time.png";
const char* const kBarPicture = "common/play/wordsearch_play_bar.png";
// The title bar's captions ("Best Time", "Words Found") stand this high in the bar, their
// values under them; the captions keep clear of the bar's top edge.
constexpr float kCaptionY = 40.0f;

const Color4B kTitleColours[10] = {
    {39, 173, 96, 255},  {244, 78, 122, 255}, {177, 130, 232, 255}, {229, 127, 215, 255},
    {88, 181, 244, 255}, {237, 160, 67, 255}, {234, 108, 108, 255}, {60, 112, 206, 255},
    {43, 197, 204, 255}, {0, 167, 157, 255},
};

const Color3B kLineColourBytes[8] = {
    {242, 97, 73},  {244, 233, 47},  {88, 181, 244}, {62, 229, 93},
    {69, 229, 180}, {204, 164, 255}, {244, 78, 122}, {237, 160, 67},
};
constexpr float kLineAlpha = 0.45f;
// A found word's place in the list, in its line's colour: a little stronger than the
// line, which lies over white rather than the list's grey.
constexpr float kWordHighlightAlpha = 0.6f;
const Color4F kMoveLineColour(0.0f, 0.0f, 1.0f, 0.3f);
const Color4B kBandColour(231, 231, 231, 255);
const Color4B kGridColour(255, 255, 255, 255);

// Non-negative remainder, so a negative id or index still picks a table row.
int wrapIndex(int value, int size) {
    const int r = value % size;
    return r < 0 ? r + size : r;
}

// The picture as a sprite; a missing picture is logged and leaves an empty sprite in its
// place, so the rest of the title bar is still laid out and shown.
engine::Sprite* pictureOrBlank(const std::string& file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
    ENGINE_LOGE(kLogTag, "missing picture %s", file.c_str());
    return engine::Sprite::create();
}

// Items of the title bar that keep together, and the span they take along it.
struct TitleGroup {
    std::vector<engine::Node*> nodes;
    float left;
    float right;
};

TitleGroup spanOf(std::vector<engine::Node*> nodes) {
    TitleGroup group{std::move(nodes), 0, 0};
    bool first = true;
    for (const engine::Node* node : group.nodes) {
        const engine::Rect box = node->getBoundingBox();
        group.left = first ? box.getMinX() : std::min(group.left, box.getMinX());
        group.right = first ? box.getMaxX() : std::max(group.right, box.getMaxX());
        first = false;
    }
    return group;
}

// Moves the groups along the bar so the first starts at the margin, the last ends at
// the bar's width less the margin, and the gaps between them are equal. Groups wider
// together than the bar keep their places.
void spreadAcross(float barWidth, const std::vector<TitleGroup>& groups) {
    constexpr float kMargin = 10.0f;
    if (groups.size() < 2) return;
    float taken = 0;
    for (const TitleGroup& group : groups) taken += group.right - group.left;
    const float gap = (barWidth - 2 * kMargin - taken) / static_cast<float>(groups.size() - 1);
    if (gap < 0) return;
    float x = kMargin;
    for (const TitleGroup& group : groups) {
        for (engine::Node* node : group.nodes)
            node->setPositionX(node->getPositionX() + x - group.left);
        x += group.right - group.left + gap;
    }
}

}  // namespace

WordGameScene::WordGameScene() = default;
WordGameScene::~WordGameScene() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

engine::Scene* WordGameScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    WordGameScene* layer = WordGameScene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

WordGameScene* WordGameScene::create() {
    return engine::createAutoreleased<WordGameScene>();
}

engine::Scene* WordGameScene::dailyScene(int64_t day) {
    GameConfigs* configs = GameConfigs::getInstance();
    DailyPuzzle::Choice choice;
    if (!DailyPuzzle::choose(day, configs->getSubjects(), choice)) return nullptr;
    configs->setCurrentSubjectId(choice.subjectId);
    configs->setCurrentGameModeIndex(choice.difficulty);
    configs->setCurrentGameType(GameConfigs::kGameTypeClassical);
    engine::Scene* made = nullptr;
    DailyPuzzle::withSeededRandom(choice.seed, [&made, day] {
        engine::Scene* root = engine::Scene::create();
        WordGameScene* layer =
            engine::createAutoreleased<WordGameScene>(&WordGameScene::initDaily, day);
        if (root && layer) {
            root->addChild(layer);
            made = root;
        }
    });
    return made;
}

bool WordGameScene::initDaily(int64_t day) {
    dailyDay_ = day;
    return init();
}

int64_t WordGameScene::today() {
    const int64_t seconds = Clock::wallMilliseconds() / 1000;
    const std::time_t now = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&now, &local);
    return DailyPuzzle::dayOf(seconds, local.tm_gmtoff);
}

WordGameScene* WordGameScene::createWithLetters(const std::vector<std::string>& rowsTopFirst,
                                                const std::vector<std::string>& questions) {
    return engine::createAutoreleased<WordGameScene>(&WordGameScene::initWithFixedLetters,
                                                     FixedLetters{rowsTopFirst, questions, {}});
}

engine::Scene* WordGameScene::sceneWithLetters(const std::vector<std::string>& rowsTopFirst,
                                               const std::vector<std::string>& questions) {
    engine::Scene* scene = engine::Scene::create();
    WordGameScene* layer = createWithLetters(rowsTopFirst, questions);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool WordGameScene::initWithFixedLetters(const FixedLetters& letters) {
    const GameModeItem mode = GameConfigs::getInstance()->getCurrentGameMode();
    bool fits = static_cast<int>(letters.rowsTopFirst.size()) == mode.rows;
    std::vector<std::string> cells;
    for (const std::string& row : letters.rowsTopFirst) {
        fits = fits && letters::splitLetters(row, cells) &&
               static_cast<int>(cells.size()) == mode.columns;
    }
    if (!fits) {
        ENGINE_LOGE(kLogTag, "fixed letters do not make a %d x %d grid", mode.columns, mode.rows);
        return false;
    }
    fixedLetters_ = std::make_unique<FixedLetters>(letters);
    return init();
}

WordGameScene* WordGameScene::createFromKept(const KeptPuzzle& puzzle) {
    return engine::createAutoreleased<WordGameScene>(&WordGameScene::initFromKept, puzzle);
}

engine::Scene* WordGameScene::sceneFromKept(const KeptPuzzle& puzzle) {
    engine::Scene* scene = engine::Scene::create();
    WordGameScene* layer = createFromKept(puzzle);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool WordGameScene::initFromKept(const KeptPuzzle& puzzle) {
    GameConfigs* configs = GameConfigs::getInstance();
    configs->setCurrentSubjectId(puzzle.subjectId);
    configs->setCurrentGameType(puzzle.gameType);
    configs->setCurrentGameModeIndex(puzzle.difficulty);
    FixedLetters letters{puzzle.rowsTopFirst, {}, puzzle.words};
    for (const KeptPuzzle::Word& word : puzzle.words) letters.questions.push_back(word.text);
    continuing_ = true;
    if (!initWithFixedLetters(letters)) return false;

    configs->setGameTime(puzzle.clock);
    configs->setHintsUsed(puzzle.hints);
    dailyDay_ = puzzle.dailyDay;
    timeLabel_->setString(configs->getFormatGameTime());
    for (const KeptPuzzle::FoundWord& found : puzzle.found) {
        const KeptPuzzle::Colour& c = found.colour;
        showFound(found.word, found.from, found.to, Color4F(c.red, c.green, c.blue, c.alpha));
    }
    return true;
}

bool WordGameScene::init() {
    if (!Layer::init()) return false;
    // Targeted at priority 1, swallowing: menus (-128) are served first.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    feedback_ = std::make_unique<PlayFeedback>(this);
    const GameConfigs* configs = GameConfigs::getInstance();
    subjectId_ = configs->getCurrentSubjectId();
    gameType_ = configs->getCurrentGameType();
    difficulty_ = configs->getCurrentGameModeIndex();
    // A new puzzle replaces the one kept from before.
    if (!continuing_) dropKeptPuzzle();
    engine::NotificationCenter::getInstance()->addObserver(
        this, kEnterBackgroundEvent, [this](engine::Ref*) { enterBackground(); });
    // Laid out for the world as it is now: after a surface change the scene keeps this
    // world, fitted whole onto the new surface (Director::getRunningSceneWorldSize).
    const PlayLayout layout =
        PlayLayout::forWorld(engine::Director::getInstance()->getWinSize(),
                             GameConfigs::getInstance()->getCurrentGameMode().questionCount);
    initGrid(layout);
    initTitleLayer();
    addColourAreas(layout);
    return true;
}

Color4B WordGameScene::titleColourForLook(int subjectId) {
    const Color4B colour = getTitleColor(subjectId);
    if (!PlayLook::highContrast()) return colour;
    // The title bar's white text and pictures at 4.5:1 on it.
    const engine::Color3B dark =
        PlayLook::darkenedForWhite(engine::Color3B(colour.r, colour.g, colour.b), 4.6f);
    return Color4B(dark.r, dark.g, dark.b, colour.a);
}

Color4B WordGameScene::getTitleColor(int subjectId) {
    return kTitleColours[wrapIndex(subjectId, 10)];
}

Color4F WordGameScene::getLineColor(int index) {
    return Color4F(kLineColourBytes[wrapIndex(index, 8)], kLineAlpha);
}

// ---- Building the puzzle -------------------------------------------------------------

void WordGameScene::initGrid(const PlayLayout& layout) {
    gridRect_ = layout.grid;
    const GameModeItem mode = GameConfigs::getInstance()->getCurrentGameMode();
    rows_ = mode.rows;
    columns_ = mode.columns;
    cellHeight_ = gridRect_.size.height / rows_;
    cellWidth_ = gridRect_.size.height / columns_;
    // The grid's background, letters and found words' lines change only when a word is
    // found: they are drawn once into a texture that every other frame shows. The node
    // stays at the layer's origin, so its children keep the layer's coordinates.
    gridNode_ = engine::CachedDrawingNode::create(gridRect_);
    // Its texture pays only once the found words' lines make the grid costly to draw.
    gridNode_->setDrawCallsWorthATexture(8);

    initData();
    initWordSearch();
    // A grid larger than the standing one has larger cells, and letters to match.
    // The larger letters fill more of each cell.
    const float letterScale = PlayLook::largeLetters() ? PlayLook::kLargeLetterScale : 1.0f;
    initLetterLabels(mode.fontSize * letterScale *
                     std::max(1.0f, gridRect_.size.height / PlayLayout::kStandingGridSide));
    initQuestionLabels(layout);

    selectedLabel_ = LabelTTF::create("", kBoldFont, 30);
    selectedLabel_->setPosition(layout.selectionText);
    selectedLabel_->setColor(Color3B(255, 0, 0));
    addChild(selectedLabel_, 100);
    firstWordHint_.addTo(this, layout.selectionText, layout.selectionBand.size.width - 20, 100);
    prepareGlyphs();
}

// Renders every glyph the play screen can show into the glyph atlas now, while the scene
// is built: the grid's letters at the grid's size and at the selection band's, and the
// word list. Otherwise the first frame and the first drags over new letters render them
// in the middle of drawing.
void WordGameScene::prepareGlyphs() {
    std::string letters;
    std::set<char32_t> seen;
    for (int x = 0; x < columns_; ++x) {
        for (int y = 0; y < rows_; ++y) {
            const char32_t letter = wordSearch_->Letter(x, y);
            if (letter != 0 && seen.insert(letter).second) letters += wordSearch_->LetterText(x, y);
        }
    }
    if (auto* gridLabel = dynamic_cast<LabelTTF*>(gridNode_->getChildByTag(0))) {
        gridLabel->prepareGlyphs(letters);
    }
    selectedLabel_->prepareGlyphs(letters);
    for (std::size_t i = 0; i < board_.questions().size(); ++i) {
        auto* label =
            dynamic_cast<LabelTTF*>(getChildByTag(kQuestionTagBase + static_cast<int>(i)));
        if (label) label->prepareGlyphs(label->getString());
    }
}

void WordGameScene::initData() {
    GameConfigs::getInstance()->initGameTime();
    // Starts paused: the node's scheduler target resumes when the scene goes on stage and
    // pauses while another scene is pushed over it.
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float dt) { updateWordSearchTime(dt); }, this, 1.0f, !isRunning(), kClockKey);
}

void WordGameScene::initWordSearch() {
    wordSearch_ = std::make_unique<wordsearch>();
    wordSearch_->setXSize(columns_);
    wordSearch_->setYSize(rows_);
    std::vector<std::string> questionTexts;
    fillGenerator(questionTexts);
    board_ = Board::fromGenerator(*wordSearch_, questionTexts);

    moveLine_ = DrawNode::create();
    addChild(moveLine_, 100);
}

// Either hides the current category's words with the generator or, for a fixed puzzle,
// writes the given letters into its cells.
void WordGameScene::fillGenerator(std::vector<std::string>& questionTexts) {
    if (fixedLetters_) {
        std::vector<std::string> line;
        for (int y = 0; y < rows_; ++y) {
            letters::splitLetters(fixedLetters_->rowsTopFirst[rows_ - 1 - y], line);
            for (int x = 0; x < columns_; ++x) wordSearch_->placeLetterText(line[x], x, y);
        }
        questionTexts = fixedLetters_->questions;
        for (size_t i = 0; i < fixedLetters_->hidden.size(); ++i) {
            const KeptPuzzle::Word& hidden = fixedLetters_->hidden[i];
            Word word(hidden.text);
            word.index = static_cast<int32_t>(i);
            // The generator counts its cells from 1 inside its border.
            word.placed = hidden.placed;
            word.x = hidden.start.col + 1;
            word.y = hidden.start.row + 1;
            word.endX = hidden.end.col + 1;
            word.endY = hidden.end.row + 1;
            wordSearch_->words.push_back(word);
        }
        return;
    }
    std::vector<std::string> words;
    GameConfigs* configs = GameConfigs::getInstance();
    configs->getWordSearchDataInfo(words, questionTexts);
    wordSearch_->setFillerAlphabet(configs->getFillerAlphabet(), configs->getFillerWeights());
    for (size_t i = 0; i < words.size(); ++i) {
        Word word(words[i]);
        word.index = static_cast<int32_t>(i);
        wordSearch_->words.push_back(word);
    }
    if (!wordSearch_->create()) {
        int placed = 0;
        for (const Word& word : wordSearch_->words) placed += word.placed;
        ENGINE_LOGW(kLogTag, "only %d of %zu words fit the %d x %d grid", placed, words.size(),
                    columns_, rows_);
    }
}

void WordGameScene::initLetterLabels(float fontSize) {
    for (int x = 0; x < rows_; ++x) {
        for (int y = 0; y < columns_; ++y) {
            LabelTTF* label = LabelTTF::create(wordSearch_->LetterText(x, y), kBoldFont, fontSize);
            label->setAnchorPoint(Vec2(0.5f, 0.5f));
            label->setPosition(Vec2((x + 0.5f) * cellWidth_ + gridRect_.origin.x,
                                    (y + 0.5f) * cellHeight_ + gridRect_.origin.y));
            label->setColor(Color3B::BLACK);
            gridNode_->addChild(label, 1, rows_ * x + y);
        }
    }
}

void WordGameScene::initQuestionLabels(const PlayLayout& layout) {
    const std::vector<Question>& questions = board_.questions();
    // The layout has a place for each word the difficulty asks for; a fixed puzzle may
    // list another number of words, which get places of their own in the same rule.
    const PlayLayout places =
        layout.wordCentres.size() == questions.size()
            ? layout
            : PlayLayout::forWorld(engine::Director::getInstance()->getWinSize(),
                                   static_cast<int>(questions.size()));
    for (size_t i = 0; i < questions.size(); ++i) {
        LabelTTF* label = LabelTTF::create(questions[i].text, kBoldFont, places.wordFontSize);
        // A word wider than its column is drawn in smaller letters, so it keeps to it.
        const float width = label->getContentSize().width;
        if (places.wordColumnWidth > 0 && width > places.wordColumnWidth) {
            label->setFontSize(places.wordFontSize * places.wordColumnWidth / width);
        }
        label->setColor(Color3B::BLACK);
        label->setPosition(places.wordCentres[i]);
        addChild(label, 1, kQuestionTagBase + static_cast<int>(i));
    }
}

// ---- Title bar -----------------------------------------------------------------------

void WordGameScene::initTitleLayer() {
    const Color4B title = titleColourForLook(GameConfigs::getInstance()->getCurrentSubjectId());
    highlightColour_ = Color4F(title);
    highlightColour_.a = 0.5f;
}

// The title bar across the top; the band colour under it, down to the grid's top edge
// (the selection band and, in a taller world, the space above it) and from there to the
// bottom (the word list, under or beside the grid); then the grid over the latter, its
// white background beneath its letters and lines.
void WordGameScene::addColourAreas(const PlayLayout& layout) {
    const Color4B title = titleColourForLook(GameConfigs::getInstance()->getCurrentSubjectId());
    const float width = layout.titleBar.size.width;
    const float gridTop = layout.grid.getMaxY();
    const engine::Rect areas[] = {
        layout.titleBar,
        engine::Rect(0, gridTop, width, layout.titleBar.getMinY() - gridTop),
        engine::Rect(0, 0, width, gridTop),
        layout.grid,
    };
    const Color4B colours[] = {title, kBandColour, kBandColour, kGridColour};
    engine::Node* parents[] = {this, this, this, gridNode_};
    const int zOrders[] = {0, 0, 0, -1};
    engine::LayerColor* titleBar = nullptr;
    for (size_t i = 0; i < 4; ++i) {
        engine::LayerColor* layer =
            engine::LayerColor::create(colours[i], areas[i].size.width, areas[i].size.height);
        layer->setPosition(areas[i].origin);
        parents[i]->addChild(layer, zOrders[i]);
        if (!titleBar) titleBar = layer;
    }
    addChild(gridNode_, 0);
    addTitleItems(titleBar);
}

// The pause button, clock, best time, difficulty picture and words-found count, laid out
// from left to right in the title bar's own coordinates.
void WordGameScene::addTitleItems(engine::Node* titleBar) {
    engine::Sprite* pauseNormal = pictureOrBlank(kPausePicture);
    engine::Sprite* pauseDisabled = pictureOrBlank(kPausePicture);
    auto* pauseItem =
        engine::MenuItemSprite::create(pauseNormal, nullptr, pauseDisabled, this,
                                       engine::menuHandler(&WordGameScene::pauseBtnCallBack));
    // The picture stays 44 points; a thumb gets the minimum touch size around it.
    pauseItem->setMinimumTouchSize(screenframe::minimumTouchSize());
    const float itemWidth = pauseItem->getContentSize().width;
    engine::Menu* menu = engine::Menu::createWithItem(pauseItem);
    menu->setPosition(Vec2(itemWidth * 0.5f + 10, 30));
    titleBar->addChild(menu);

    engine::Sprite* clock = pictureOrBlank(kClockPicture);
    clock->setPosition(Vec2(menu->getPosition().x + itemWidth * 0.5f + 60, menu->getPosition().y));
    titleBar->addChild(clock);

    // The clock as it stands now (the blitz game's starting time, or zero), so the label
    // never shows another time before the first tick.
    timeLabel_ = LabelTTF::create(GameConfigs::getInstance()->getFormatGameTime(), kPlainFont, 32);
    timeLabel_->setAnchorPoint(Vec2(0, 0.5f));
    timeLabel_->setPosition(Vec2(clock->getPosition().x + clock->getContentSize().width - 5, 30));
    titleBar->addChild(timeLabel_);

    engine::Sprite* bar = pictureOrBlank(kBarPicture);
    bar->setPosition(Vec2(timeLabel_->getPosition().x + timeLabel_->getContentSize().width + 15,
                          timeLabel_->getPosition().y));
    titleBar->addChild(bar);

    LabelTTF* bestCaption = LabelTTF::create("Best Time", kLightFont, 24);
    bestCaption->setAnchorPoint(Vec2(0, 0.5f));
    bestCaption->setPosition(Vec2(bar->getPosition().x + 15, kCaptionY));
    titleBar->addChild(bestCaption);

    bestTimeLabel_ =
        LabelTTF::create(GameConfigs::getInstance()->getCurrentFormatBestTime(), kPlainFont, 24);
    bestTimeLabel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    bestTimeLabel_->setPosition(
        Vec2(bestCaption->getPosition().x + bestCaption->getContentSize().width * 0.5f,
             bestCaption->getPosition().y - bestCaption->getContentSize().height * 0.5f - 8));
    titleBar->addChild(bestTimeLabel_);

    // The hint button stands between the best time and the difficulty.
    const float hintX = bestCaption->getPosition().x + bestCaption->getContentSize().width + 30;
    engine::Menu* hint = addHintButton(titleBar, hintX);

    modeSprite_ = pictureOrBlank(GameConfigs::getInstance()->getCurrentGameMode().image);
    modeSprite_->setAnchorPoint(Vec2(0, 0.5f));
    modeSprite_->setPosition(
        Vec2(bestCaption->getPosition().x + bestCaption->getContentSize().width + 60, 30));
    titleBar->addChild(modeSprite_);

    LabelTTF* foundCaption = LabelTTF::create("Words Found", kLightFont, 24);
    foundCaption->setAnchorPoint(Vec2(0, 0.5f));
    foundCaption->setPosition(
        Vec2(modeSprite_->getPosition().x +
                 modeSprite_->getContentSize().width * modeSprite_->getScale() + 5,
             kCaptionY));
    titleBar->addChild(foundCaption);

    char count[32];
    std::snprintf(count, sizeof count, "0 / %d", static_cast<int>(board_.questions().size()));
    foundCountLabel_ = LabelTTF::create(count, kPlainFont, 24);
    foundCountLabel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    foundCountLabel_->setPosition(
        Vec2(foundCaption->getPosition().x + foundCaption->getContentSize().width * 0.5f,
             foundCaption->getPosition().y - foundCaption->getContentSize().height * 0.5f - 8));
    titleBar->addChild(foundCountLabel_);

    // Laid out from the left as on the reference phone, the items then spread across the
    // whole bar: the pause button at its left, the words found at its right, the clock,
    // the separator and the best time evenly between them.
    const engine::Rect pauseBox(menu->getPositionX() - itemWidth * 0.5f, 0, itemWidth, 1);
    spreadAcross(titleBar->getContentSize().width,
                 {{{menu}, pauseBox.getMinX(), pauseBox.getMaxX()},
                  spanOf({clock, timeLabel_}),
                  spanOf({bar}),
                  spanOf({bestCaption, bestTimeLabel_}),
                  {{hint}, hintX - itemWidth * 0.5f, hintX + itemWidth * 0.5f},
                  spanOf({modeSprite_, foundCaption, foundCountLabel_})});
}

engine::Menu* WordGameScene::addHintButton(engine::Node* titleBar, float x) {
    auto* item = engine::MenuItemSprite::create(
        pictureOrBlank(kHintPicture), nullptr, pictureOrBlank(kHintPicture), this,
        engine::menuHandler(&WordGameScene::hintBtnCallBack));
    item->setMinimumTouchSize(screenframe::minimumTouchSize());
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(Vec2(x, 30));
    titleBar->addChild(menu);
    return menu;
}

void WordGameScene::hintBtnCallBack(engine::Ref*) {
    if (gameEnded_) return;
    const Hint hint = HintPicker::next(board_, hintedWords_);
    if (hint.word < 0) return;
    AudioPlayer::getInstance()->playEffectByKey("btn-click");
    hintedWords_.push_back(hint.word);
    GameConfigs* configs = GameConfigs::getInstance();
    configs->useHint();
    timeLabel_->setString(configs->getFormatGameTime());
    feedback_->hint(getPos(hint.cell), std::min(cellWidth_, cellHeight_) * 0.48f);
    if (configs->isGameTimeOver()) {
        gameOver();
    } else {
        keepPuzzle(kKeepEverySeconds - secondsSinceKeep_);
    }
}

// ---- Cells ---------------------------------------------------------------------------

Grid WordGameScene::getGrid(const Vec2& point) const {
    if (!gridRect_.containsPoint(point)) return Grid();
    const int row = static_cast<int>((point.y - gridRect_.origin.y) / cellHeight_);
    const int col = static_cast<int>((point.x - gridRect_.origin.x) / cellWidth_);
    // The top and right edges belong to the grid but lie one cell past the last one.
    return Grid(std::min(row, rows_ - 1), std::min(col, columns_ - 1));
}

Vec2 WordGameScene::getPos(const Grid& grid) const {
    return Vec2((grid.col + 0.5f) * cellWidth_ + gridRect_.origin.x,
                (grid.row + 0.5f) * cellHeight_ + gridRect_.origin.y);
}

bool WordGameScene::isValidGrid(const Grid& grid) {
    return grid.row >= 0 && grid.col >= 0;
}

bool WordGameScene::isValidNewGrid(const Grid& grid) const {
    return isValidGrid(grid) && grid != endGrid_ && Board::onOneLine(startGrid_, grid);
}

char WordGameScene::letterAt(const Grid& grid) const {
    const char32_t letter = board_.letterAt(grid);
    return letter < 0x80 ? static_cast<char>(letter) : '\0';
}

std::string WordGameScene::letterTextAt(const Grid& grid) const {
    return board_.letterTextAt(grid);
}

LabelTTF* WordGameScene::getLetterLabel(const Grid& grid) const {
    if (grid.row < 0 || grid.row >= rows_ || grid.col < 0 || grid.col >= columns_) return nullptr;
    return dynamic_cast<LabelTTF*>(gridNode_->getChildByTag(rows_ * grid.col + grid.row));
}

std::string WordGameScene::getMoveLineChars() const {
    return board_.lettersBetween(startGrid_, endGrid_);
}

void WordGameScene::drawMoveline(const Grid& grid) {
    moveLine_->clear();
    moveLine_->drawSegment(getPos(startGrid_), getPos(grid), kLineRadius, kMoveLineColour);
}

// ---- Touch ---------------------------------------------------------------------------

Grid WordGameScene::gridForTouch(engine::Touch* touch) const {
    return getGrid(touch->getLocation());
}

bool WordGameScene::touchBegan(engine::Touch* touch) {
    // Every touch is claimed so nothing beneath the play screen sees it; only one that
    // starts on a cell of a running game makes a selection. A second finger put down
    // while one is selecting is claimed and ignored: the selection stays the first's.
    if (selecting_) return true;
    if (gameEnded_) return true;
    const Grid grid = gridForTouch(touch);
    if (!isValidGrid(grid)) return true;
    startGrid_ = grid;
    selectingTouch_ = touch->getID();
    // A new selection starts as its own cell, so a tap tests that one letter and never
    // reaches toward where the previous selection ended.
    endGrid_ = grid;
    selecting_ = true;
    showSelection();
    AudioPlayer::getInstance()->playEffectByKey("move_chip");
    return true;
}

void WordGameScene::touchMoved(engine::Touch* touch) {
    if (!isSelectingTouch(touch) || gameEnded_) return;
    const Grid grid = gridForTouch(touch);
    if (!isValidNewGrid(grid)) return;
    endGrid_ = grid;
    showSelection();
}

// The selection mark from the start cell to the end cell (a disc while they are one
// cell) and its letters in the band, shown from the moment the finger goes down.
void WordGameScene::showSelection() {
    drawMoveline(endGrid_);
    selectedLabel_->setString(getMoveLineChars());
    firstWordHint_.selectionShown(true);
}

// A selection that will not be checked (the touch was cancelled, the scene was covered,
// the game ended) leaves neither its mark nor its letters behind.
void WordGameScene::dropSelection() {
    if (!selecting_) return;
    selecting_ = false;
    moveLine_->clear();
    selectedLabel_->setString("");
    firstWordHint_.selectionShown(false);
}

bool WordGameScene::isSelectingTouch(const engine::Touch* touch) const {
    return selecting_ && touch->getID() == selectingTouch_;
}

void WordGameScene::touchEnded(engine::Touch* touch) {
    if (!isSelectingTouch(touch)) return;
    selecting_ = false;
    if (gameEnded_) return;
    checkAnswer();
    moveLine_->clear();
}

void WordGameScene::touchCancelled(engine::Touch* touch) {
    // A cancelled touch (the system took it) is not a finished selection.
    if (isSelectingTouch(touch)) dropSelection();
}

// ---- Answers -------------------------------------------------------------------------

void WordGameScene::checkAnswer() {
    const int answer = board_.answerFor(startGrid_, endGrid_);
    if (answer < 0) {
        selectedLabel_->setString("");
        firstWordHint_.selectionShown(false);
        answerUnfoundSelection();
        return;
    }
    markFound(answer);
}

void WordGameScene::answerUnfoundSelection() {
    if (startGrid_ == endGrid_) return;  // a tap on one cell is no word to answer
    const int again = board_.foundWordFor(startGrid_, endGrid_);
    if (again < 0) {
        feedback_->missed(getPos(startGrid_), getPos(endGrid_));
        return;
    }
    Color4F colour = getLineColor(again);
    for (const FoundWord& found : foundWords_) {
        if (found.question == again) colour = found.colour;
    }
    feedback_->foundAgain(getPos(startGrid_), getPos(endGrid_), colour, questionLabel(again));
}

engine::Node* WordGameScene::questionLabel(int questionIndex) {
    return getChildByTag(kQuestionTagBase + questionIndex);
}

void WordGameScene::markFound(int questionIndex) {
    const Color4F colour = getLineColor(questionIndex);
    if (!showFound(questionIndex, startGrid_, endGrid_, colour)) return;
    AudioPlayer::getInstance()->playEffectByKey("fx-win");
    if (board_.isFinished()) {
        gameOver();
    } else {
        feedback_->found(getPos(startGrid_), getPos(endGrid_), colour,
                         questionLabel(questionIndex));
        keepPuzzle(kKeepEverySeconds - secondsSinceKeep_);
    }
}

bool WordGameScene::showFound(int questionIndex, const Grid& from, const Grid& to,
                              const Color4F& colour) {
    if (!board_.markFound(questionIndex)) return false;
    selectedLabel_->setString(board_.questions()[questionIndex].text);
    firstWordHint_.wordFound();
    char count[32];
    std::snprintf(count, sizeof count, "%d / %d", board_.foundCount(),
                  static_cast<int>(board_.questions().size()));
    foundCountLabel_->setString(count);

    batchedMarks(answerLines_, gridNode_)
        ->drawSegment(getPos(from), getPos(to), kLineRadius, colour);
    foundWords_.push_back(FoundWord{questionIndex, from, to, colour});
    highlightQuestionLabel(questionIndex, colour);
    return true;
}

// ---- Keeping the puzzle --------------------------------------------------------------

KeptPuzzle WordGameScene::keptPuzzle(float chargedSeconds) const {
    KeptPuzzle puzzle;
    puzzle.subjectId = subjectId_;
    puzzle.gameType = gameType_;
    puzzle.difficulty = difficulty_;
    for (int row = rows_ - 1; row >= 0; --row) {
        std::string line;
        for (int col = 0; col < columns_; ++col) line += letterTextAt(Grid(row, col));
        puzzle.rowsTopFirst.push_back(line);
    }
    for (const Question& question : board_.questions()) {
        KeptPuzzle::Word word;
        word.text = question.text;
        puzzle.words.push_back(word);
    }
    for (const Word& word : wordSearch_->words) {
        if (!word.placed || word.index < 0 || word.index >= static_cast<int>(puzzle.words.size())) {
            continue;
        }
        KeptPuzzle::Word& kept = puzzle.words[static_cast<size_t>(word.index)];
        kept.placed = true;
        kept.start = Grid(word.y - 1, word.x - 1);
        kept.end = Grid(word.endY - 1, word.endX - 1);
    }
    for (const FoundWord& found : foundWords_) {
        const Color4F& c = found.colour;
        puzzle.found.push_back({found.question, found.from, found.to, {c.r, c.g, c.b, c.a}});
    }
    puzzle.hints = GameConfigs::getInstance()->getHintsUsed();
    puzzle.dailyDay = dailyDay_;
    const float clock = GameConfigs::getInstance()->getGameTime();
    if (gameType_ == GameConfigs::kGameTypeBlitz) {
        // A kept blitz clock stays above zero (a kept game has time left): with less left
        // than the charge it keeps what it has.
        puzzle.clock = clock > chargedSeconds ? clock - chargedSeconds : clock;
    } else {
        puzzle.clock = clock + chargedSeconds;
    }
    return puzzle;
}

void WordGameScene::keepPuzzle(float chargedSeconds) const {
    if (gameEnded_) return;
    if (PuzzleKeeper* keeper = PuzzleKeeper::installed()) {
        keeper->keep(keptPuzzle(chargedSeconds));
    }
}

void WordGameScene::enterBackground() {
    keepPuzzle();
    secondsSinceKeep_ = 0;
    // The game's own ad pausing the host is no trip away: the game stays as it is.
    if (isRunning() && !HostActivities::isOwnActivityShowing()) showPauseScene();
}

void WordGameScene::dropKeptPuzzle() {
    if (PuzzleKeeper* keeper = PuzzleKeeper::installed()) keeper->drop();
}

// The word's place in the list takes its line's colour, so a line and its word pair up.
void WordGameScene::highlightQuestionLabel(int questionIndex, const Color4F& colour) {
    auto* label = dynamic_cast<LabelTTF*>(getChildByTag(kQuestionTagBase + questionIndex));
    if (!label) return;
    const Vec2 centre = label->getPosition();
    const engine::Size half = label->getContentSize() / 2.0f;
    const Vec2 corners[4] = {
        Vec2(centre.x - half.width, centre.y - half.height),
        Vec2(centre.x + half.width, centre.y - half.height),
        Vec2(centre.x + half.width, centre.y + half.height),
        Vec2(centre.x - half.width, centre.y + half.height),
    };
    Color4F fill = colour;
    fill.a = kWordHighlightAlpha;
    batchedMarks(questionHighlights_, this)->drawPolygon(corners, 4, fill, 0, fill);
}

// The found words' lines (in the grid), and the word list's highlights, each share one
// node beneath the letters, so each kind costs one draw call however many words are
// found. Made on the first word found.
DrawNode* WordGameScene::batchedMarks(DrawNode*& marks, engine::Node* parent) {
    if (!marks) {
        marks = DrawNode::create();
        parent->addChild(marks, 0);
        answerMarks_.push_back(marks);
    }
    return marks;
}

// ---- Clock and the end of the game ---------------------------------------------------

void WordGameScene::updateWordSearchTime(float elapsed) {
    if (gameEnded_) return;
    GameConfigs* configs = GameConfigs::getInstance();
    configs->updateGameTime(elapsed);
    if (configs->isGameTimeOver()) gameOver();
    timeLabel_->setString(configs->getFormatGameTime());
    secondsSinceKeep_ += elapsed;
    if (secondsSinceKeep_ >= kKeepEverySeconds) {
        secondsSinceKeep_ = 0;
        keepPuzzle(kKeepEverySeconds);
    }
}

void WordGameScene::gameOver() {
    if (gameEnded_) return;
    stopGame();
    GameConfigs* configs = GameConfigs::getInstance();
    // The result and the kept puzzle's delete are stored together.
    if (PuzzleKeeper* keeper = PuzzleKeeper::installed()) {
        keeper->dropWithResult([configs] { configs->checkGameOver(); });
    } else {
        configs->checkGameOver();
    }
    recordTally(configs->getLastOutcome());
    AudioPlayer::getInstance()->playEffectByKey(configs->isGameTimeOver() ? "fx-lose"
                                                                          : "win-short_6");
    if (configs->isGameTimeOver()) {
        showResultScene();
    } else {
        celebrateWin();
    }
}

void WordGameScene::celebrateWin() {
    celebrating_ = true;
    std::vector<PlayFeedback::Line> lines;
    std::vector<engine::Node*> words;
    for (const FoundWord& found : foundWords_) {
        lines.push_back({getPos(found.from), getPos(found.to), found.colour});
        words.push_back(questionLabel(found.question));
    }
    feedback_->celebrate(lines, words, [this] {
        celebrating_ = false;
        showResultScene();
    });
}

void WordGameScene::recordTally(const GameOutcome& game) const {
    TallyKeeper* keeper = TallyKeeper::installed();
    if (!keeper) return;
    const int slot = GameConfigs::recordSlot(gameType_, difficulty_);
    const int64_t daily = dailyDay_;
    keeper->record([&game, slot, daily](PlayerTally& tally) {
        tally.gameEnded(slot, !game.timeOver, game.usedTime);
        if (!game.timeOver && daily >= 0) tally.dailyDone(daily, game.usedTime);
    });
}

// The game is over: the clock stops and no further selection is taken.
void WordGameScene::stopGame() {
    gameEnded_ = true;
    dropSelection();
    engine::Director::getInstance()->getScheduler()->unschedule(kClockKey, this);
}

void WordGameScene::pauseBtnCallBack(engine::Ref*) {
    AudioPlayer::getInstance()->playEffectByKey("btn-click");
    keepPuzzle();
    showPauseScene();
}

void WordGameScene::onExit() {
    // Covered by another scene mid-drag: that touch will not reach this layer again, so
    // its selection is dropped rather than left drawn.
    dropSelection();
    Layer::onExit();
}

void WordGameScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    AdPlaces::playEntered();
    if (gameEnded_ && !resultShown_ && !celebrating_) showResultScene();
    // On stage, the clock runs from here: kept now, charged ahead to the next keep.
    if (!gameEnded_) {
        secondsSinceKeep_ = 0;
        keepPuzzle(kKeepEverySeconds);
    }
}

void WordGameScene::showResultScene() {
    // Refused while another change waits (the pause button pressed in the same frame):
    // the result is then shown when this scene is back on stage.
    resultShown_ = SceneFlow::replace(this, SceneFlow::table().result);
}

void WordGameScene::showPauseScene() {
    if (gameEnded_) return;
    SceneFlow::push(this, SceneFlow::table().pause);
}
