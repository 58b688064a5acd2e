// The result scene: its layout from the window size and the stored record, and its
// choices, each a scene change through SceneFlow.
#include "scenes/WordGameFinishedScene.h"

#include <string>

#include "audio/AudioPlayer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/GameConfigs.h"
#include "runtime/SceneFlow.h"
#include "scenes/FiveStarNode.h"
#include "scenes/MenuPalette.h"
#include "services/AdPlaces.h"

using engine::LabelTTF;
using engine::Vec2;

namespace {

// The game's own time and score; "?" before any game ended.
std::string thisGameText(const GameOutcome& game) {
    // Only the sign of usedTime is tested, so a game with a usedTime of 0 still counts as played
    // and shows its figures.
    if (game.usedTime < 0) return "This game: ?";
    // The two escaped bytes are the middle dot in UTF-8. The space after them matters: a hex digit
    // in its place would be read as part of the escape.
    return "This game: " + GameConfigs::formatGameTime(game.usedTime) + " \xC2\xB7 " +
           GameConfigs::formatScore(game.star);
}

// Joins up to two parts, with two spaces between them only when both are there. A new best with 2
// hints gives "New best!  2 hints used", one hint alone gives "1 hint used", and neither gives an
// empty string.
std::string noteText(const GameOutcome& game) {
    // The whole && is the condition of the ?:, so newBest counts only together with a usedTime
    // that is not negative.
    std::string note = game.newBest && game.usedTime >= 0 ? "New best!" : "";
    if (game.hintsUsed > 0) {
        if (!note.empty()) note += "  ";
        note +=
            std::to_string(game.hintsUsed) + (game.hintsUsed == 1 ? " hint used" : " hints used");
    }
    return note;
}

}  // namespace

WordGameFinishedScene* WordGameFinishedScene::create() {
    return engine::createAutoreleased<WordGameFinishedScene>();
}

engine::Scene* WordGameFinishedScene::scene() {
    return sceneWith(create());
}

// Builds the page downwards, each step handing a y to the next: addOutcome gives the category's,
// addRecord the stars', addThisGame that of the first row. The order is fixed for another reason
// too: addRecord reads subjectLabel_ and addThisGame reads starNode_, both null until the step
// before has run.
void WordGameFinishedScene::initUI() {
    const engine::Size win = winSize();
    addWhitePage(engine::menuHandler(&WordGameFinishedScene::menuCloseCallback));

    const float starY = addRecord(addOutcome());
    addRows(addThisGame(starY));
    // Must come after the add calls, which fill record_ and the label members listed here. The
    // first argument holds the heading's blocks from top to bottom, the second the rows.
    arrangeColumns({{titleLabel_, subtitleLabel_},
                    {playedLabel_, subjectLabel_},
                    record_,
                    {gameLabel_, noteLabel_}},
                   {rowsBlock()}, win.height, 0);
}

// Each text is placed from the one above it. In a window 1000 high the title stands at 940, the
// subtitle at 840, "You Played:" at 780 and the category at 740, which is the value returned.
float WordGameFinishedScene::addOutcome() {
    const engine::Size win = winSize();
    GameConfigs* configs = GameConfigs::getInstance();
    // Read once for both texts, so the title and the subtitle agree on the outcome.
    const bool lost = configs->isGameTimeOver();
    titleLabel_ =
        text(lost ? "YOU LOSE!" : "YOU WIN!", MenuPalette::kBoldFont, 50, MenuPalette::kTitleGreen);
    titleLabel_->setPosition(Vec2(headingCentreX(), win.height - 60));
    addChild(titleLabel_);
    subtitleLabel_ = text(lost ? "Keep Playing" : "Congratulations", MenuPalette::kLightFont, 40,
                          MenuPalette::kTitleGreen);
    subtitleLabel_->setPosition(
        Vec2(titleLabel_->getPositionX(), titleLabel_->getPositionY() - 100));
    addChild(subtitleLabel_);
    LabelTTF* played = text("You Played:", MenuPalette::kLightFont, 24, MenuPalette::kTextGrey);
    played->setPosition(Vec2(subtitleLabel_->getPositionX(), subtitleLabel_->getPositionY() - 60));
    addChild(played);
    // Kept in a member because initUI groups this label with the category in one block.
    playedLabel_ = played;
    subjectLabel_ = text(configs->getCurrentSubject().name, MenuPalette::kLightFont, 30,
                         MenuPalette::kTextGrey);
    subjectLabel_->setPosition(Vec2(played->getPositionX(), played->getPositionY() - 40));
    addChild(subjectLabel_);
    return subjectLabel_->getPositionY();
}

// Only "Best Time:" itself is centred; the picture and the time are then set against its two
// edges, so the label must have its text and position before they are placed.
float WordGameFinishedScene::addRecord(float categoryY) {
    GameConfigs* configs = GameConfigs::getInstance();
    LabelTTF* best = text("Best Time:", MenuPalette::kBoldFont, 26, MenuPalette::kTextGrey);
    best->setPosition(Vec2(subjectLabel_->getPositionX(), categoryY - 80));
    addChild(best);
    // The label is positioned by its centre, so its edges lie half a width to each side. Centred
    // at 320 and 120 wide, it spans 260 to 380; the picture then ends at 250 and the time starts
    // at 384.
    const float bestLeft = best->getPositionX() - best->getContentSize().width * 0.5f;
    const float bestRight = best->getPositionX() + best->getContentSize().width * 0.5f;

    // The difficulty's picture stands just left of "Best Time:".
    engine::Sprite* mode = picture(configs->getCurrentGameMode().image);
    mode->setPosition(
        Vec2(bestLeft - mode->getContentSize().width * 0.5f - 10, best->getPositionY()));
    mode->setColor(MenuPalette::kTextGrey);
    addChild(mode);

    bestTimeLabel_ = text(configs->getCurrentFormatBestTime(), MenuPalette::kBoldFont, 26,
                          MenuPalette::kTextGrey);
    // Anchored at its left edge, the time grows to the right whatever its length. Anchored at its
    // centre, half of it would run back over "Best Time:".
    bestTimeLabel_->setAnchorPoint(Vec2(0, 0.5f));
    bestTimeLabel_->setPosition(Vec2(bestRight + 4, best->getPositionY()));
    addChild(bestTimeLabel_);

    scoreLabel_ = text(configs->getCurrentFormatScore(), MenuPalette::kBoldFont, 24,
                       MenuPalette::kScoreOrange);
    // Takes its x from the heading's centre and not from bestTimeLabel_, whose x is that label's
    // left edge.
    scoreLabel_->setPosition(Vec2(headingCentreX(), best->getPositionY() - 50));
    addChild(scoreLabel_);

    starNode_ = FiveStarNode::create();
    starNode_->setPosition(Vec2(scoreLabel_->getPositionX(), scoreLabel_->getPositionY() - 60));
    starNode_->setStar(configs->getCurrentStar());
    addChild(starNode_);
    // Only collected here; initUI passes the five nodes to arrangeColumns as one block.
    record_ = {best, mode, bestTimeLabel_, scoreLabel_, starNode_};
    return starNode_->getPositionY();
}

// With the stars at 400 the game line stands at 345 and the note at 311.
float WordGameFinishedScene::addThisGame(float starY) {
    const GameOutcome& game = GameConfigs::getInstance()->getLastOutcome();
    gameLabel_ = text(thisGameText(game), MenuPalette::kBoldFont, 26, MenuPalette::kTextGrey);
    gameLabel_->setPosition(Vec2(headingCentreX(), starY - kGameLineGap));
    addChild(gameLabel_);
    // The label is made even when the note is empty, so the block in initUI and getNoteLabel have
    // a real node in either case.
    noteLabel_ = text(noteText(game), MenuPalette::kBoldFont, 24, MenuPalette::kScoreOrange);
    noteLabel_->setPosition(
        Vec2(gameLabel_->getPositionX(), gameLabel_->getPositionY() - kNoteGap));
    addChild(noteLabel_);
    // Measured from the stars' lower edge and not from the note, so an empty note does not move
    // the rows. With starY 400 and stars 40 high: 400 - 20 - 150 - 50 = 180.
    return starY - starNode_->getContentSize().height * 0.5f - 150 - kGameBlockHeight;
}

// The icons' x is counted from the middle of the row's width: 640 wide gives 320 - 80 = 240.
void WordGameFinishedScene::addRows(float firstRowY) {
    addIconRows(firstRowY, rowWidth() * 0.5f - kIconOffset,
                {
                    {kNewGameIcon, false, "New game",
                     engine::menuHandler(&WordGameFinishedScene::menuResumeCallback)},
                    {"common/pause/wordsearch_paused_restart.png", false, "Play again",
                     engine::menuHandler(&WordGameFinishedScene::menuRestartCallback)},
                    {"common/pause/wordsearch_paused_settings.png", false, "Setting",
                     engine::menuHandler(&WordGameFinishedScene::menuSettingCallback)},
                    {"common/pause/wordsearch_paused_lobby.png", false, "Lobby",
                     engine::menuHandler(&WordGameFinishedScene::menuLobbyCallback)},
                });
}

void WordGameFinishedScene::menuResumeCallback(engine::Ref*) {
    // A new game: a random category, the same type and difficulty. The category is drawn
    // only when the game really starts.
    SceneFlow::replace(this, [] {
        // Drawn before play() builds the scene, so that the new game is made with the new
        // category.
        GameConfigs::getInstance()->randomSetCurrentSubjectId();
        // Without a play factory the lambda returns null instead of calling an unset function.
        const SceneFlow::Factory& play = SceneFlow::table().play;
        return play ? play() : nullptr;
    });
}

// GameConfigs is left as it is, which is what keeps the category, type and difficulty the same.
void WordGameFinishedScene::menuRestartCallback(engine::Ref*) {
    SceneFlow::replace(this, SceneFlow::table().play);
}

// Pushed and not replaced, so this scene stays on the stack below the settings.
void WordGameFinishedScene::menuSettingCallback(engine::Ref*) {
    SceneFlow::push(this, SceneFlow::table().settings);
}

void WordGameFinishedScene::menuLobbyCallback(engine::Ref*) {
    SceneFlow::replace(this, SceneFlow::table().lobby);
}

// The click is played here because menuLobbyCallback plays no sound of its own.
void WordGameFinishedScene::menuCloseCallback(engine::Ref* sender) {
    AudioPlayer::getInstance()->playEffectByKey("btn-click");
    menuLobbyCallback(sender);
}

void WordGameFinishedScene::onEnterTransitionDidFinish() {
    TrackedMenuScene::onEnterTransitionDidFinish();
    AdPlaces::resultEntered();
}
