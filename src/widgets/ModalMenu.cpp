// Modal menus: engine menus that register at the priority they are made with, set once
// the engine menu has initialised.
#include "widgets/ModalMenu.h"

ModalMenu* ModalMenu::menuWithArray(const std::vector<engine::MenuItem*>& items, int priority) {
    return createAt<ModalMenu>(items, priority);
}

bool ModalMenu::initWithArray(const std::vector<engine::MenuItem*>& items, int priority) {
    if (!Menu::initWithArray(items)) return false;
    setTouchPriority(priority);
    return true;
}
