// Engine menus registered at the modal levels of the touch ladder, so that a menu placed
// on a modal layer is served before the layer that blocks everything else: ModalMenu at
// -130 (on a first-level modal layer), Modal2Menu at -131 (on a second-level one).
#pragma once

#include <vector>

#include "engine/scene/Menu.h"

class ModalMenu : public engine::Menu {
public:
    // menuWithItems(a, b, nullptr): the items as arguments, nulls skipped.
    template <class... Rest>
    static ModalMenu* menuWithItems(engine::MenuItem* first, Rest... rest) {
        return menuWithArray({first, static_cast<engine::MenuItem*>(rest)...});
    }
    static ModalMenu* menuWithItem(engine::MenuItem* item);
    static ModalMenu* menuWithArray(const std::vector<engine::MenuItem*>& items);

    bool initWithArray(const std::vector<engine::MenuItem*>& items);
    std::string getDescription() const override { return "ModalMenu"; }

protected:
    friend class engine::RefFactory;
    ModalMenu() = default;
    virtual int classTouchPriority() const;
};

class Modal2Menu : public ModalMenu {
public:
    template <class... Rest>
    static Modal2Menu* menuWithItems(engine::MenuItem* first, Rest... rest) {
        return menuWithArray({first, static_cast<engine::MenuItem*>(rest)...});
    }
    static Modal2Menu* menuWithItem(engine::MenuItem* item);
    static Modal2Menu* menuWithArray(const std::vector<engine::MenuItem*>& items);

    std::string getDescription() const override { return "Modal2Menu"; }

protected:
    friend class engine::RefFactory;
    Modal2Menu() = default;
    int classTouchPriority() const override;
};
