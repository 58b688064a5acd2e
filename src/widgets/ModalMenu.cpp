// Modal menus: engine menus whose only difference is the touch priority they register
// at, set once the engine menu has initialised.
#include "widgets/ModalMenu.h"

#include "widgets/TouchPriority.h"

ModalMenu* ModalMenu::menuWithItem(engine::MenuItem* item) {
    return menuWithArray({item});
}

ModalMenu* ModalMenu::menuWithArray(const std::vector<engine::MenuItem*>& items) {
    return engine::createAutoreleased<ModalMenu>(&ModalMenu::initWithArray, items);
}

Modal2Menu* Modal2Menu::menuWithItem(engine::MenuItem* item) {
    return menuWithArray({item});
}

Modal2Menu* Modal2Menu::menuWithArray(const std::vector<engine::MenuItem*>& items) {
    return engine::createAutoreleased<Modal2Menu>(&Modal2Menu::initWithArray, items);
}

bool ModalMenu::initWithArray(const std::vector<engine::MenuItem*>& items) {
    if (!Menu::initWithArray(items)) return false;
    setTouchPriority(classTouchPriority());
    return true;
}

int ModalMenu::classTouchPriority() const {
    return kModalMenuPriority;
}

int Modal2Menu::classTouchPriority() const {
    return kModal2MenuPriority;
}
