// A menu: a layer of menu items that takes touches at the menu priority (-128, ahead of
// ordinary layers) and swallows the ones it claims. A touch that goes down on an
// enabled, visible item selects it; the selection follows the finger from item to item
// (none while between items); lifting the finger activates the item still selected.
// Touches that go down elsewhere, or on a hidden or disabled menu, are not claimed.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

class MenuItem;

// The touch priority of ordinary menus; lower numbers are served first.
constexpr int kMenuHandlerPriority = -128;

class Menu : public Layer {
public:
    enum class State { Waiting, TrackingTouch };

    static Menu* create();
    // Null entries are skipped.
    static Menu* create(std::initializer_list<MenuItem*> items);
    // Menu::create(first, second, nullptr): the items as arguments, nulls skipped.
    template <class... Rest>
    static Menu* create(MenuItem* first, Rest... rest) {
        return createWithArray({first, static_cast<MenuItem*>(rest)...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool initWithArray(const std::vector<MenuItem*>& items);

    // The menu takes touches only while enabled (and visible, with every ancestor).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Stacks the items top to bottom (or left to right), centred on the menu's origin,
    // with `padding` points between neighbours.
    void alignItemsVertically(float padding = 5.0f);
    void alignItemsHorizontally(float padding = 5.0f);

    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_; }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    std::string getDescription() const override { return "Menu"; }

protected:
    friend class RefFactory;
    Menu() = default;
    // The enabled, visible item under the touch, topmost first; null for none.
    MenuItem* itemForTouch(Touch* touch) const;

private:
    void setSelectedItem(MenuItem* item);

    bool enabled_ = true;
    State state_ = State::Waiting;
    MenuItem* selectedItem_ = nullptr;  // one of the children; not retained
};

}  // namespace engine
