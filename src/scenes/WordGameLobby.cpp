// The lobby: its layout from the window size, the arrows over the game type and the
// difficulty, and the ways on to a game and to the settings.
#include "scenes/WordGameLobby.h"

#include <algorithm>
#include <cctype>

#include "audio/AudioPlayer.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/DailyPuzzle.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PuzzleKeeper.h"
#include "puzzle/TallyKeeper.h"
#include "puzzle/WordGameScene.h"
#include "runtime/SceneFlow.h"
#include "scenes/MenuPalette.h"
#include "services/AdPlaces.h"
#include "widgets/ScreenFrame.h"

using engine::LabelTTF;
using engine::Vec2;

namespace {

const char* const kSettingsPicture = "common/lobby/wordsearch_lobby_settings.png";
const char* const kEmailPicture = "common/lobby/wordsearch_lobby_email.png";
const char* const kArrowPicture = "common/lobby/wordsearch_lobby_arrow.png";
const char* const kQuickPlayPicture = "common/lobby/wordsearch_quickplay.png";

void playEffect(const char* key) {
    AudioPlayer::getInstance()->playEffectByKey(key);
}

}  // namespace

WordGameLobby* WordGameLobby::create() {
    return engine::createAutoreleased<WordGameLobby>();
}

engine::Scene* WordGameLobby::scene() {
    return sceneWith(create());
}

// Places everything from the top down, each y taken from the element above, and gathers the nodes
// into blocks in that same order. The blocks go to shareHeight at the end, so these first
// positions are where its work starts from. The background comes first so that what is added later
// is drawn over it.
void WordGameLobby::initUI() {
    const engine::Size win = winSize();
    addBackground();
    addCornerButtons();

    LabelTTF* title = text("WORD SEARCH", MenuPalette::kLightFont, 66, MenuPalette::kTitleGreen);
    title->setPosition(Vec2(win.width * 0.5f, win.height - 240));
    addChild(title);

    const GameConfigs* configs = GameConfigs::getInstance();
    // Collects the nodes of both rows: each addChoice call appends a label, two arrows and two hot
    // zones, so the block ends up with ten.
    Block choices;
    // Counted from the title's lower edge. In a window 1136 high, with a title 80 high, the title
    // stands at 896 and the type row at 896 - 40 - 120 = 736.
    const float typeY = title->getPositionY() - title->getContentSize().height * 0.5f - 120;
    // The minus handler goes before the add handler. Both have the same type, so swapping them
    // would compile and turn the arrows' directions round.
    gameTypeLabel_ =
        addChoice(configs->getCurrentGameTypeName(), typeY,
                  engine::menuHandler(&WordGameLobby::menuGameTypeMinusCallback),
                  engine::menuHandler(&WordGameLobby::menuGameTypeAddCallback), choices);
    // The rows are a thumb's height apart, so their arrows' touch areas do not overlap.
    const float modeY = typeY - std::max(gameTypeLabel_->getContentSize().height + 50,
                                         screenframe::kMinimumTouchPoints);
    gameModeLabel_ =
        addChoice(configs->getCurrentGameMode().name, modeY,
                  engine::menuHandler(&WordGameLobby::menuGameModeMinusCallback),
                  engine::menuHandler(&WordGameLobby::menuGameModeAddCallback), choices);
    // Quick play is added by this call too but is put in no block: it belongs to the band and
    // keeps its fixed place there, while the blocks share the space above.
    engine::Menu* start = addStartButtons(modeY, gameModeLabel_->getContentSize().height);
    std::vector<Block> blocks{{title}, choices, {start}};
    // Two things can be absent here, the keeper itself and a puzzle in it; in either case there is
    // no "CONTINUE" row.
    const PuzzleKeeper* keeper = PuzzleKeeper::installed();
    // The y the daily row hangs from: that of "START GAME", or of the line under "CONTINUE" when
    // that row is there.
    float lowest = start->getPositionY();
    if (keeper && keeper->kept()) {
        blocks.push_back(addContinueRow(*keeper->kept(), start->getPositionY()));
        // The last node of the block is the row's text line, so this relies on the order in which
        // addContinueRow returns its nodes.
        lowest = blocks.back().back()->getPositionY();
    }
    blocks.push_back(addDailyRow(lowest));
    // The title, the choices and the buttons share out the space above the band, in one
    // column on every world: a title screen of a few lines, which two columns would
    // leave half empty.
    shareHeight(blocks, win.height, kBandHeight);
}

// Two rectangles that meet at kBandHeight. In a window 1136 high the band covers 0 to 168 and the
// white part the 968 points above it.
void WordGameLobby::addBackground() {
    const engine::Size win = winSize();
    engine::LayerColor* upper =
        engine::LayerColor::create(MenuPalette::kWhite, win.width, win.height - kBandHeight);
    upper->setAnchorPoint(Vec2(0, 0));
    upper->setPosition(Vec2(0, kBandHeight));
    addChild(upper);
    engine::LayerColor* band =
        engine::LayerColor::create(MenuPalette::kLobbyBand, win.width, kBandHeight);
    band->setPosition(Vec2(0, 0));
    addChild(band);
}

// The settings button in the top right corner and the e-mail button just left of it.
void WordGameLobby::addCornerButtons() {
    const engine::Size win = winSize();
    // The other two corner buttons take their height from this one, and the e-mail button its
    // distance as well, so it has to be made first.
    engine::Menu* settings =
        addImageButton(kSettingsPicture, engine::menuHandler(&WordGameLobby::menuSettingCallback),
                       Vec2(win.width - 60, win.height - 60), 1);
    // With no settings button there is nothing to measure or line up with, so the e-mail and
    // statistics buttons are left out too.
    if (!settings) return;
    // At least a thumb's width apart, so the two touch areas do not overlap.
    const float settingsWidth = settings->getChildren().front()->getContentSize().width;
    // The picture's width plus 30, or the touch minimum if that is larger. A picture 60 wide asks
    // for 90.
    const float apart = std::max(settingsWidth + 30, screenframe::kMinimumTouchPoints);
    addImageButton(kEmailPicture, engine::menuHandler(&WordGameLobby::menuEmailCallback),
                   Vec2(settings->getPositionX() - apart, settings->getPositionY()), 1);
    // The statistics in the opposite corner.
    addImageButton(kStatisticsPicture, engine::menuHandler(&WordGameLobby::menuStatisticsCallback),
                   Vec2(60, settings->getPositionY()), 1);
}

// Builds one row and appends its nodes to the caller's block, so both rows can share a block. The
// label has to be placed first, because the arrows and hot zones read its position and size.
LabelTTF* WordGameLobby::addChoice(const std::string& current, float y, engine::MenuHandler minus,
                                   engine::MenuHandler add, Block& block) {
    // The fixed box matters: arrows and hot zones are placed once, from its edges, and stay right
    // when showGameType or showGameMode later sets a longer or shorter text.
    LabelTTF* label = LabelTTF::create(current, MenuPalette::kLightFont, 29,
                                       engine::Size(kChoiceBoxWidth, kChoiceBoxHeight),
                                       engine::TextHAlignment::Center);
    label->setColor(MenuPalette::kTextGrey);
    label->setPosition(Vec2(winSize().width * 0.5f, y));
    addChild(label);
    block.push_back(label);
    addArrows(label, block);
    // The flag picks the side: true puts the add handler on the right, false puts the minus
    // handler on the left.
    addHotZone(label, true, add, block);
    addHotZone(label, false, minus, block);
    return label;
}

// The unmirrored arrow points left; its mirrored copy points right. Both sit 20 points
// outside the label's box.
void WordGameLobby::addArrows(const LabelTTF* choice, Block& block) {
    // With the label centred at 320 and its box 200 wide, the arrows stand at 440 and 200.
    const Vec2 centre = choice->getPosition();
    const float halfWidth = choice->getContentSize().width * 0.5f;
    engine::Sprite* right = picture(kArrowPicture);
    // Made from the frame the right arrow already has, so both show the same picture.
    engine::Sprite* left = engine::Sprite::createWithSpriteFrame(right->getSpriteFrame());
    // An empty sprite stands in when none could be made from the frame, so the calls below and the
    // block still get a real node.
    if (!left) left = engine::Sprite::create();
    right->setFlipX(true);
    right->setPosition(Vec2(centre.x + halfWidth + 20, centre.y));
    left->setPosition(Vec2(centre.x - halfWidth - 20, centre.y));
    addChild(right);
    addChild(left);
    block.push_back(right);
    block.push_back(left);
}

// An invisible 100 x 60 target beside the label's box: a label item showing one space.
void WordGameLobby::addHotZone(const LabelTTF* choice, bool right, engine::MenuHandler handler,
                               Block& block) {
    // The size of the target comes from the box given here and not from the text, which only has
    // to be invisible.
    LabelTTF* blank = LabelTTF::create(" ", MenuPalette::kLightFont, 36,
                                       engine::Size(kHotZoneWidth, kHotZoneHeight),
                                       engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(blank, this, handler);
    // Each zone is anchored at the edge that touches the label's box and so reaches outwards. With
    // a box from 220 to 420 the right zone covers 420 to 520 and the left one 120 to 220, which
    // takes in the arrows at 440 and 200.
    item->setAnchorPoint(Vec2(right ? 0.0f : 1.0f, 0.5f));
    item->setMinimumTouchSize(screenframe::minimumTouchSize());
    const float halfWidth = choice->getContentSize().width * 0.5f;
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(
        Vec2(choice->getPositionX() + (right ? halfWidth : -halfWidth), choice->getPositionY()));
    // One level above the label and the arrows, which are added at the default level.
    addChild(menu, 1);
    block.push_back(menu);
}

// Draws the pill and its words on a plain node, which then serves as the face of a menu item. The
// menu is added to the layer but not positioned; each caller sets its place.
engine::Menu* WordGameLobby::addPillButton(const char* words, bool outlined,
                                           engine::MenuHandler handler) {
    // Half the height, so the segment's round ends form the pill's ends. The segment is drawn in
    // by the radius on both sides: from x 44 to 276, with 44 more at each end, it fills the 320
    // points of the button exactly.
    const float radius = kButtonHeight * 0.5f;
    engine::Node* face = engine::Node::create();
    // Set by hand, since a plain node takes no size from its children and the menu item needs one
    // from its face.
    face->setContentSize(engine::Size(kButtonWidth, kButtonHeight));
    engine::DrawNode* pill = engine::DrawNode::create();
    const Vec2 from(radius, radius);
    const Vec2 to(kButtonWidth - radius, radius);
    pill->drawSegment(from, to, radius, engine::Color4F(MenuPalette::kTitleGreen, 1.0f));
    // A white segment on the same line, 3 points thinner all round, covers the green one except
    // for its rim. It must be drawn second, or the green would hide it.
    if (outlined) pill->drawSegment(from, to, radius - 3, engine::Color4F(1, 1, 1, 1));
    face->addChild(pill);
    LabelTTF* label = text(words, MenuPalette::kBoldFont, 32,
                           outlined ? MenuPalette::kTitleGreen : engine::Color3B::WHITE);
    label->setPosition(Vec2(kButtonWidth * 0.5f, radius));
    face->addChild(label);
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(face, this, handler);
    item->setMinimumTouchSize(screenframe::minimumTouchSize());
    engine::Menu* menu = engine::Menu::createWithItem(item);
    addChild(menu, 0);
    return menu;
}

// The start menu hangs below the difficulty by the label's height plus 50, which is 85 for a label
// 35 high, or by the touch minimum if that is larger. The menu itself is returned, because initUI
// puts it in a block and also reads its position.
engine::Menu* WordGameLobby::addStartButtons(float difficultyY, float difficultyHeight) {
    engine::Menu* startMenu = addPillButton(
        "START GAME", false, engine::menuHandler(&WordGameLobby::menuStartGameCallback));
    startMenu->setPosition(
        Vec2(winSize().width * 0.5f,
             difficultyY - std::max(difficultyHeight + 50, screenframe::kMinimumTouchPoints)));

    // Placed in the middle of the band, whatever the rows above do: at y 84, a picture 88 high
    // covers 40 to 128.
    addImageButton(kQuickPlayPicture, engine::menuHandler(&WordGameLobby::menuQuickStartCallback),
                   Vec2(winSize().width * 0.5f, kQuickPlayY), 1);
    return startMenu;
}

// "CONTINUE" as an outlined button under "START GAME", and below it in grey what the kept
// puzzle is: its category, type, difficulty and the words found.
MenuScene::Block WordGameLobby::addContinueRow(const KeptPuzzle& kept, float startY) {
    // The centres of the two buttons are 88 + 24 = 112 points apart, which leaves 24 between their
    // edges.
    engine::Menu* menu =
        addPillButton("CONTINUE", true, engine::menuHandler(&WordGameLobby::menuContinueCallback));
    // Apart by more than a thumb's height, so the two touch areas do not overlap.
    menu->setPosition(Vec2(winSize().width * 0.5f, startY - kButtonHeight - 24));

    GameConfigs* configs = GameConfigs::getInstance();
    // The line describes the kept puzzle from its own fields and not from the current choices,
    // which may differ. Its category is looked up with find, so an id that is not among the
    // subjects gives "Puzzle" instead of failing.
    const auto subject = configs->getSubjects().find(kept.subjectId);
    // Every type other than Blitz is shown as "Classical".
    const std::string type = kept.gameType == GameConfigs::kGameTypeBlitz ? "Blitz" : "Classical";
    std::string mode = GameConfigs::gameModeAt(kept.difficulty).name;
    // Starts at 1 to leave the first letter as it is: "HARD" becomes "Hard". The name was copied
    // into mode, so the original stays unchanged.
    for (size_t i = 1; i < mode.size(); ++i) mode[i] = static_cast<char>(std::tolower(mode[i]));
    // Gives, for example, "Animals  ·  Classical Hard  ·  3 of 10 found".
    const std::string about =
        (subject != configs->getSubjects().end() ? subject->second.name : std::string("Puzzle")) +
        "  \xC2\xB7  " + type + " " + mode + "  \xC2\xB7  " + std::to_string(kept.found.size()) +
        " of " + std::to_string(kept.words.size()) + " found";
    LabelTTF* line = text(about, MenuPalette::kLightFont, 24, MenuPalette::kTextGrey);
    line->setPosition(
        Vec2(winSize().width * 0.5f, menu->getPositionY() - kButtonHeight * 0.5f - 24));
    addChild(line);
    return {menu, line};
}

// Unlike the "CONTINUE" row, this one is added on each build of the lobby, with or without a tally
// keeper.
MenuScene::Block WordGameLobby::addDailyRow(float aboveY) {
    engine::Menu* menu =
        addPillButton("DAILY PUZZLE", true, engine::menuHandler(&WordGameLobby::menuDailyCallback));
    menu->setPosition(Vec2(winSize().width * 0.5f, aboveY - kButtonHeight * 0.5f - 40));
    // Read once, so the date, the done mark and the streak all speak of the same day even if
    // midnight passes meanwhile.
    const int64_t today = WordGameScene::today();
    const TallyKeeper* keeper = TallyKeeper::installed();
    // Without a keeper a default tally is used, so the line can still be written.
    const PlayerTally tally = keeper ? keeper->tally() : PlayerTally();
    const std::string about = CivilDate::fromDays(today).text() + "  \xC2\xB7  " +
                              (tally.isDailyDone(today) ? "done" : "not done yet") +
                              "  \xC2\xB7  streak " + std::to_string(tally.currentStreak(today));
    LabelTTF* line = text(about, MenuPalette::kLightFont, 24, MenuPalette::kTextGrey);
    line->setPosition(
        Vec2(winSize().width * 0.5f, menu->getPositionY() - kButtonHeight * 0.5f - 24));
    addChild(line);
    dailyLine_ = line;
    return {menu, line};
}

// ---- Choices ---------------------------------------------------------------------------

void WordGameLobby::showGameType() {
    gameTypeLabel_->setString(GameConfigs::getInstance()->getCurrentGameTypeName());
}

void WordGameLobby::showGameMode() {
    gameModeLabel_->setString(GameConfigs::getInstance()->getCurrentGameMode().name);
}

// The choice lives in GameConfigs and the label only shows it. So the step comes first and the
// label is read afresh afterwards; the other way round it would still show the old choice. The
// three callbacks below follow the same order.
void WordGameLobby::menuGameTypeAddCallback(engine::Ref*) {
    playEffect("fx-increase-bet");
    GameConfigs::getInstance()->addGameType();
    showGameType();
}

void WordGameLobby::menuGameTypeMinusCallback(engine::Ref*) {
    playEffect("fx-decrease-bet");
    GameConfigs::getInstance()->minusGameType();
    showGameType();
}

void WordGameLobby::menuGameModeAddCallback(engine::Ref*) {
    playEffect("fx-increase-bet");
    GameConfigs::getInstance()->addGameMode();
    showGameMode();
}

void WordGameLobby::menuGameModeMinusCallback(engine::Ref*) {
    playEffect("fx-decrease-bet");
    GameConfigs::getInstance()->minusGameMode();
    showGameMode();
}

// The type and difficulty are not passed on: they are already in GameConfigs, where the arrows put
// them.
void WordGameLobby::menuStartGameCallback(engine::Ref*) {
    playEffect("btn-click");
    SceneFlow::replace(this, SceneFlow::table().selectSubject);
}

void WordGameLobby::menuQuickStartCallback(engine::Ref*) {
    playEffect("btn-click");
    // The category is drawn only when the game really starts (not for a second tap).
    SceneFlow::replace(this, [] {
        // Must precede play(), so that the game is built with the category just drawn.
        GameConfigs::getInstance()->randomSetCurrentSubjectId();
        const SceneFlow::Factory& play = SceneFlow::table().play;
        // With no play factory set, null is returned instead of calling it.
        return play ? play() : nullptr;
    });
}

// Pushed over the lobby, which stays on the stack to be returned to.
void WordGameLobby::menuSettingCallback(engine::Ref*) {
    playEffect("btn-click");
    SceneFlow::push(this, SceneFlow::table().settings);
}

void WordGameLobby::menuEmailCallback(engine::Ref*) {
    playEffect("btn-click");
}

void WordGameLobby::menuDailyCallback(engine::Ref*) {
    playEffect("btn-click");
    // The day is read when the lambda runs and not when the lobby was built, so the puzzle is that
    // of the day on which it is opened.
    SceneFlow::replace(this, [] { return WordGameScene::dailyScene(WordGameScene::today()); });
}

void WordGameLobby::menuStatisticsCallback(engine::Ref*) {
    playEffect("btn-click");
    SceneFlow::push(this, SceneFlow::table().statistics);
}

// No puzzle is handed over: the button exists only if one was kept when the lobby was built, and
// the continuePlay factory has to find it for itself.
void WordGameLobby::menuContinueCallback(engine::Ref*) {
    playEffect("btn-click");
    SceneFlow::replace(this, SceneFlow::table().continuePlay);
}

// The base class finishes its own part before AdPlaces is told that the lobby is shown.
void WordGameLobby::onEnterTransitionDidFinish() {
    MenuScene::onEnterTransitionDidFinish();
    AdPlaces::lobbyEntered();
}
