// Engine menus registered at the modal levels of the touch ladder, so that a menu placed
// on a modal layer is served before the layer that blocks everything else: ModalMenu at
// -130 (on a first-level modal layer), Modal2Menu at -131 (on a second-level one).
#pragma once

#include <vector>

#include "engine/scene/Menu.h"
#include "widgets/TouchPriority.h"

class ModalMenu : public engine::Menu {
public:
    // menuWithItems(a, b, nullptr): the items as arguments, nulls skipped.
    template <class... Rest>
    static ModalMenu* menuWithItems(engine::MenuItem* first, Rest... rest) {
        return menuWithArray({first, static_cast<engine::MenuItem*>(rest)...});
    }
    static ModalMenu* menuWithItem(engine::MenuItem* item) { return menuWithArray({item}); }
    // A menu registered at `priority` on the touch ladder (the second modal level is
    // Modal2Menu's).
    static ModalMenu* menuWithArray(const std::vector<engine::MenuItem*>& items,
                                    int priority = kModalMenuPriority);

    bool initWithArray(const std::vector<engine::MenuItem*>& items, int priority);
    std::string getDescription() const override { return "ModalMenu"; }

protected:
    friend class engine::RefFactory;
    ModalMenu() = default;

    template <class T>
    static T* createAt(const std::vector<engine::MenuItem*>& items, int priority) {
        return engine::createAutoreleased<T>(&T::initWithArray, items, priority);
    }
};

// The modal menu at the second modal level, under its own name.
class Modal2Menu : public ModalMenu {
public:
    template <class... Rest>
    static Modal2Menu* menuWithItems(engine::MenuItem* first, Rest... rest) {
        return menuWithArray({first, static_cast<engine::MenuItem*>(rest)...});
    }
    static Modal2Menu* menuWithItem(engine::MenuItem* item) { return menuWithArray({item}); }
    static Modal2Menu* menuWithArray(const std::vector<engine::MenuItem*>& items) {
        return createAt<Modal2Menu>(items, kModal2MenuPriority);
    }

    std::string getDescription() const override { return "Modal2Menu"; }

protected:
    friend class engine::RefFactory;
    Modal2Menu() = default;
};
