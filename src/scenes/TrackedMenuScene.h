// A menu scene whose main choices are full-width rows that the scene tracks itself: the
// row under a finger that went down on it darkens, sliding onto another row or out of
// the rows cancels the press, and lifting the finger on the pressed row runs the row's
// callback (then, where the scene asks for it, the "btn-click" sound). The scene takes
// every touch at priority 1, after the engine's menus and controls, so a button or a
// switch in the same scene is served first and the tracker never sees its touches.
//
// Rows are 96 points high (taller beside the headings in a wide world) white strips stacked downwards, as wide as the choices' column
// (the window, or its right half when it takes two columns), each holding an icon and a
// caption; menuRect is their common area and tests no row when a point lies
// outside it. Rectangle tests include their edges, so a point on the edge two rows share
// darkens both and the lower one becomes the pressed row.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "scenes/MenuScene.h"
#include "scenes/MenueItem.h"

namespace engine {
class LayerColor;
class Sprite;
class Touch;
}  // namespace engine

class TrackedMenuScene : public MenuScene {
public:
    // A thumb's height (screenframe::kMinimumTouchPoints): every row is a target as tall
    // as the minimum touch size.
    static constexpr float kRowHeight = 96.0f;
    // Rows beside the headings in a wide world are taller, up to this, so the four
    // rows of the pause and result scenes span most of the height.
    static constexpr float kTallestRowHeight = 190.0f;
    static constexpr int kTrackerPriority = 1;
    static constexpr int kIconZOrder = 100;

    // The tracker's steps, with points in world coordinates (points, origin bottom-left).
    void checkButtonDown(const engine::Vec2& point);
    void checkButtonMove(const engine::Vec2& point);
    void checkButtonUp(const engine::Vec2& point);

    const std::vector<MenueItem>& getMenuItems() const { return menuItems_; }
    const engine::Rect& getMenuRect() const { return menuRect_; }
    int getPressedIndex() const { return pressedIndex_; }
    // The row index of one of this scene's row layers, -1 for any other node.
    int rowIndexOf(const engine::Node* node) const;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

protected:
    TrackedMenuScene();

    // Sets pressedIndex to -1; scenes that add state call this first.
    void initData() override;

    // The rows' column: its left edge and width in the window (the choices' column, or
    // the whole width for a scene that keeps one column).
    float rowLeft() const;
    float rowWidth() const;
    // Whether the rows stand in the right column of a wide world (true unless a scene
    // keeps one column).
    virtual bool rowsBesideHeadings() const { return true; }
    // The rows' height: kRowHeight, or beside the headings 1 / 5.4 of the world's height
    // (four rows and the margins above and below them) up to kTallestRowHeight.
    float rowHeight() const;
    // A new row with its bottom-left corner at (rowLeft(), y), appended to menuItems (top
    // row first) and added to the scene at z-order 0.
    engine::LayerColor* addRow(float y, engine::MenuHandler handler);
    // The row's icon, centred at (x, rowHeight() / 2) in the row, at z-order 100.
    engine::Sprite* addRowIcon(engine::LayerColor* row, const std::string& file, float x,
                               bool mirrored);
    // menuRect: from the bottom row's position, as wide as a row and as tall as the rows.
    void closeRows();

    // The pause and result scenes' rows: the first at firstRowY, each next one a row
    // lower, icons at iconX (in the row) and captions ("Helvetica-Light" 30, text grey, left-aligned)
    // starting 20 points right of the first row's icon; then closeRows().
    struct IconRow {
        const char* icon;
        bool mirrored;
        const char* caption;
        engine::MenuHandler handler;
    };
    void addIconRows(float firstRowY, float iconX, const std::vector<IconRow>& rows);

    // The rows moved with their block: menuRect follows them.
    void blocksMoved() override;
    // The rows, as one block.
    Block rowsBlock() const;

    // Whether "btn-click" follows a row's callback (the pause and result scenes).
    virtual bool clicksAfterRow() const { return true; }

private:
    bool rowContains(size_t index, const engine::Vec2& point) const;
    void darken(size_t index);
    // Ends the press: every row back to its resting colour, no row pressed.
    void releasePress();

    std::vector<MenueItem> menuItems_;
    engine::Rect menuRect_;
    int pressedIndex_ = -1;
};
