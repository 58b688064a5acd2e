// The row tracker of the pause, result and settings scenes: building the rows, following
// one finger over them and running the released row's callback.
#include "scenes/TrackedMenuScene.h"

#include <algorithm>

#include "audio/AudioPlayer.h"
#include "engine/input/Touch.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "scenes/MenuPalette.h"

using engine::Vec2;

// Tracks one press over a stack of row layers, each serving as both the visual and the hit
// rectangle. Rows are appended top first, and closeRows() then derives their common area, without
// which no touch reaches a row. The touch callbacks hand their locations to the checkButton steps,
// which share pressedIndex_: going down sets it, leaving the row clears it, and lifting runs the
// callback only if it still names the row under the finger. -1 means that no press is active.
TrackedMenuScene::TrackedMenuScene() {
    setTouchPriority(kTrackerPriority);
    setSwallowsTouches(true);
}

void TrackedMenuScene::initData() {
    pressedIndex_ = -1;
}

// A left edge of exactly 0 also tells rowHeight() that the rows have the whole width.
float TrackedMenuScene::rowLeft() const {
    return rowsBesideHeadings() && twoColumns() ? winSize().width * 0.5f : 0.0f;
}

float TrackedMenuScene::rowHeight() const {
    if (rowLeft() == 0.0f) return kRowHeight;
    // Beside the headings a height of 540 gives rows of 100; 480 would give about 89 and is raised
    // to 96, and 1200 would give about 222 and is held at 190.
    return std::min(std::max(winSize().height / 5.4f, kRowHeight), kTallestRowHeight);
}

float TrackedMenuScene::rowWidth() const {
    return winSize().width - rowLeft();
}

// Rows must be added from top to bottom and one row height apart, since closeRows() takes the last
// one as the bottom and assumes no gaps.
engine::LayerColor* TrackedMenuScene::addRow(float y, engine::MenuHandler handler) {
    engine::LayerColor* row =
        engine::LayerColor::create(MenuPalette::kWhite, rowWidth(), rowHeight());
    row->setPosition(Vec2(rowLeft(), y));
    addChild(row, 0);
    menuItems_.push_back(MenueItem{handler, row});
    return row;
}

engine::Sprite* TrackedMenuScene::addRowIcon(engine::LayerColor* row, const std::string& file,
                                             float x, bool mirrored) {
    engine::Sprite* icon = picture(file);
    icon->setFlipX(mirrored);
    icon->setPosition(Vec2(x, rowHeight() * 0.5f));
    row->addChild(icon, kIconZOrder);
    return icon;
}

// The area is worked out afresh from the last row's position, so being called more than once
// during a layout does not add up.
void TrackedMenuScene::blocksMoved() {
    closeRows();
}

// As a single block the rows stay edge to edge. Shared out one by one they could drift apart, and
// the common area would no longer cover them.
MenuScene::Block TrackedMenuScene::rowsBlock() const {
    Block rows;
    for (const MenueItem& item : menuItems_) rows.push_back(item.node);
    return rows;
}

void TrackedMenuScene::closeRows() {
    if (menuItems_.empty()) return;
    // Three rows of 96 with the last at y = 100 give an area from 100 to 388.
    menuRect_ = engine::Rect(menuItems_.back().node->getPosition(),
                             engine::Size(rowWidth(), rowHeight() * menuItems_.size()));
}

void TrackedMenuScene::addIconRows(float firstRowY, float iconX, const std::vector<IconRow>& rows) {
    float captionX = 0;
    float y = firstRowY;
    for (const IconRow& entry : rows) {
        engine::LayerColor* row = addRow(y, entry.handler);
        engine::Sprite* icon = addRowIcon(row, entry.icon, iconX, entry.mirrored);
        // The caption column is fixed by the first row, so later icons of other widths do not
        // shift it: an icon 40 wide centred at 60 puts the captions at 100. This needs a scene
        // that had no rows before the call.
        if (menuItems_.size() == 1) captionX = iconX + icon->getContentSize().width * 0.5f + 20;
        engine::LabelTTF* caption =
            text(entry.caption, MenuPalette::kLightFont, 30, MenuPalette::kTextGrey);
        caption->setHorizontalAlignment(engine::TextHAlignment::Left);
        caption->setAnchorPoint(Vec2(0, 0.5f));
        caption->setPosition(Vec2(captionX, icon->getPositionY()));
        row->addChild(caption);
        y -= rowHeight();
    }
    closeRows();
}

int TrackedMenuScene::rowIndexOf(const engine::Node* node) const {
    for (size_t i = 0; i < menuItems_.size(); ++i) {
        if (menuItems_[i].node == node) return static_cast<int>(i);
    }
    return -1;
}

// The row's position in the scene is compared directly with a world point, which holds while the
// scene's layer sits unscaled at the world's origin.
bool TrackedMenuScene::rowContains(size_t index, const Vec2& point) const {
    const engine::LayerColor* row = menuItems_[index].node;
    return engine::Rect(row->getPosition(), row->getContentSize()).containsPoint(point);
}

void TrackedMenuScene::darken(size_t index) {
    menuItems_[index].node->setColor(MenuPalette::kRowPressed);
    menuItems_[index].node->setOpacity(MenuPalette::kRowPressedOpacity);
    pressedIndex_ = static_cast<int>(index);
}

// All rows are reset, not just the pressed one, because a touch on a shared edge darkens two.
void TrackedMenuScene::releasePress() {
    // Only the colour goes back: at opacity 40 a white row over the white background
    // looks the same as one at rest.
    for (const MenueItem& item : menuItems_) item.node->setColor(engine::Color3B::WHITE);
    pressedIndex_ = -1;
}

void TrackedMenuScene::checkButtonDown(const Vec2& point) {
    if (!menuRect_.containsPoint(point)) return;
    // Every row under the point darkens; on a shared edge the lower row is the pressed one.
    for (size_t i = 0; i < menuItems_.size(); ++i) {
        if (rowContains(i, point)) darken(i);
    }
}

// After a cancelled press the index is -1, so sliding back onto the row does not revive it.
// Reaching the edge shared with a neighbour already cancels, as the neighbour contains that point
// too.
void TrackedMenuScene::checkButtonMove(const Vec2& point) {
    if (pressedIndex_ < 0) return;
    if (!menuRect_.containsPoint(point)) {
        releasePress();
        return;
    }
    for (size_t i = 0; i < menuItems_.size(); ++i) {
        if (rowContains(i, point) && static_cast<int>(i) != pressedIndex_) {
            releasePress();
            return;
        }
    }
}

void TrackedMenuScene::checkButtonUp(const Vec2& point) {
    if (!menuRect_.containsPoint(point)) return;
    for (size_t i = 0; i < menuItems_.size(); ++i) {
        if (pressedIndex_ < 0 || static_cast<int>(i) != pressedIndex_ || !rowContains(i, point)) {
            continue;
        }
        // The press is ended before the callback runs, so the callback finds no row pressed, and
        // the rest of the loop skips every row: one release runs at most one callback. The scene
        // is still used after the callback returns, so a callback must leave it alive.
        const engine::MenuHandler handler = menuItems_[i].handler;
        releasePress();
        if (handler) {
            engine::invokeMenuHandler(this, handler, nullptr);
            if (clicksAfterRow()) AudioPlayer::getInstance()->playEffectByKey("btn-click");
        }
    }
}

bool TrackedMenuScene::touchBegan(engine::Touch* touch) {
    // A press left over from an earlier touch (released outside the rows) ends here, so
    // only a row this touch went down on can fire.
    if (pressedIndex_ >= 0) releasePress();
    checkButtonDown(touch->getLocation());
    return true;
}

void TrackedMenuScene::touchMoved(engine::Touch* touch) {
    checkButtonMove(touch->getLocation());
}

void TrackedMenuScene::touchEnded(engine::Touch* touch) {
    checkButtonUp(touch->getLocation());
}

void TrackedMenuScene::touchCancelled(engine::Touch*) {
    // The system took the finger: the press ends without running anything.
    if (pressedIndex_ >= 0) releasePress();
}
