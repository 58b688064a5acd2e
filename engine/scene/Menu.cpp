// Menu touch tracking and item layout.
#include "engine/scene/Menu.h"

#include <algorithm>

#include "engine/base/FrameHost.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// Tracks one touch over a set of items and activates the item it is lifted from. A touch that
// begins on an item moves the menu from Waiting to TrackingTouch; moves shift the selection, and
// an end, a cancel or leaving the stage returns it to Waiting. The selected item is a plain
// pointer, so the removal methods clear it before the child goes. The two align methods place the
// children in a centred column or row.
Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray({item});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>(&Menu::initWithArray, items);
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchPriority(kMenuHandlerPriority);
    setTouchEnabled(true);
    // The menu's origin is where it is placed: items at (0, 0) sit on the menu position,
    // which defaults to the centre of the window.
    const FrameHost* host = FrameHost::current();
    const Size win = host ? host->getWinSize() : Size();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    int z = 0;
    for (MenuItem* item : items) {
        // Rising z orders keep the list order, so a later item lies above an earlier one and wins
        // a touch where they overlap. Null entries are skipped without using up a z order.
        if (item) addChild(item, z++);
    }
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    const Vec2 location = touch->getLocation();
    const std::vector<Node*>& children = getChildren();
    // Later children draw on top, so they are asked first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The touch is converted into each item's own space, so the item's position, scale and
        // rotation are accounted for in the test.
        if (item->touchRect().containsPoint(item->convertToNodeSpace(location))) return item;
    }
    return nullptr;
}

void Menu::setSelectedItem(MenuItem* item) {
    // Moves within the same item stop here, so selected() and unselected() run only when the
    // selection really changes.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

bool Menu::touchBegan(Touch* touch) {
    // A second touch is refused while one is tracked, so a menu follows one finger at a time.
    if (state_ != State::Waiting || !enabled_ || !isRunning() || !isVisibleOnStage()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    state_ = State::TrackingTouch;
    setSelectedItem(item);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    // Sliding off the items clears the selection but keeps the tracking, so sliding back onto an
    // item selects it again.
    setSelectedItem(itemForTouch(touch));
}

void Menu::touchEnded(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    // Only the item under the finger at the moment it lifts is activated.
    MenuItem* item = itemForTouch(touch);
    if (item != selectedItem_) setSelectedItem(item);
    // Reset before activate(), so a handler that takes the menu off the stage finds no touch in
    // progress in onExit().
    state_ = State::Waiting;
    if (!selectedItem_) return;
    // The item's handler may remove the item or the menu.
    const RefPtr<MenuItem> chosen(selectedItem_);
    const RefPtr<Menu> keepAlive(this);
    setSelectedItem(nullptr);
    chosen->activate();
}

void Menu::touchCancelled(Touch*) {
    if (state_ != State::TrackingTouch) return;
    setSelectedItem(nullptr);
    state_ = State::Waiting;
}

void Menu::onExit() {
    if (state_ == State::TrackingTouch) {
        setSelectedItem(nullptr);
        state_ = State::Waiting;
    }
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Only the pointer is dropped, without unselected(); a touch in progress goes on and can still
    // select another item.
    if (child == selectedItem_) selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::alignItemsVertically(float padding) {
    // Starts at minus one padding because the loop adds one per child, while n children have n - 1
    // gaps. Heights 40 and 20 with padding 5 give -5 + 45 + 25 = 65, so y starts at 32.5 and the
    // children land at 12.5 and -22.5, spanning 32.5 down to -32.5.
    float height = -padding;
    for (Node* child : getChildren()) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2.0f;
    for (Node* child : getChildren()) {
        const float childHeight = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - childHeight / 2.0f);
        y -= childHeight + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : getChildren()) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    // The row runs left to right in child order. Widths 30 and 50 with padding 10 total 90, so x
    // starts at -45 and the children are placed at -30 and 20.
    float x = -width / 2.0f;
    for (Node* child : getChildren()) {
        const float childWidth = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + childWidth / 2.0f, 0);
        x += childWidth + padding;
    }
}

}  // namespace engine
