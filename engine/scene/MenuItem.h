// Menu items: the touchable entries of a Menu. A MenuItem knows whether it is enabled
// and selected (finger down on it) and activates by calling its target's menu handler
// with itself as the sender (and an optional function callback). MenuItemSprite shows
// one of three nodes for the normal, selected and disabled looks; MenuItemImage builds
// them from picture files; MenuItemLabel shows a label that zooms while pressed and
// greys out while disabled.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/MenuHandler.h"
#include "engine/scene/Node.h"

namespace engine {

class LabelTTF;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    // An item without a look (content size zero) calling handler on target.
    static MenuItem* create(Ref* target, MenuHandler handler);
    bool initWithTarget(Ref* target, MenuHandler handler);

    // The target is not retained: it is usually the scene layer that owns the menu.
    void setTarget(Ref* target, MenuHandler handler);
    Ref* getTarget() const { return target_; }
    MenuHandler getHandler() const { return handler_; }
    // Called after the handler on activation.
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // Calls the handler and callback when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The item's rectangle in its parent's space (the menu's).
    Rect rect() const;
    // The area that takes touches, in the item's own space: its rectangle, grown about its
    // centre to the minimum touch size when that is larger, so a small picture is still a
    // target a thumb can hit while it looks the same.
    Rect touchRect() const;
    void setMinimumTouchSize(const Size& size) { minimumTouchSize_ = size; }
    const Size& getMinimumTouchSize() const { return minimumTouchSize_; }

    std::string getDescription() const override { return "MenuItem"; }

protected:
    friend class RefFactory;
    MenuItem();

private:
    Ref* target_ = nullptr;
    MenuHandler handler_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    Size minimumTouchSize_;
};

class MenuItemSprite : public MenuItem {
public:
    // selected and disabled may be null (the normal look is shown instead).
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Ref* target = nullptr, MenuHandler handler = nullptr);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                              MenuHandler handler);

    // The looks are children of the item; setting one replaces the previous one.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    std::string getDescription() const override { return "MenuItemSprite"; }

protected:
    friend class RefFactory;
    MenuItemSprite() = default;
    void updateImagesVisibility();

private:
    void replaceImage(Node*& slot, Node* image, int tag);

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    // Empty file names mean no such look. Null when the normal picture cannot be loaded.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Ref* target, MenuHandler handler);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Ref* target, MenuHandler handler);
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, Ref* target, MenuHandler handler);

    std::string getDescription() const override { return "MenuItemImage"; }

private:
    friend class RefFactory;
    MenuItemImage() = default;
};

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Ref* target = nullptr, MenuHandler handler = nullptr);
    bool initWithLabel(Node* label, Ref* target, MenuHandler handler);

    Node* getLabel() const { return label_; }
    // Replaces the label; the item takes the new label's size.
    void setLabel(Node* label);
    // Sets the text when the label is a LabelTTF.
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color) { disabledColor_ = color; }
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    std::string getDescription() const override { return "MenuItemLabel"; }

    // The zoom while pressed, relative to the resting scale.
    static constexpr float kPressedZoom = 1.2f;
    // How long a zoom takes, seconds.
    static constexpr float kZoomSeconds = 0.1f;

private:
    friend class RefFactory;
    MenuItemLabel() = default;
    void zoomTo(float scale);
    void stepZoom(float dt);
    static constexpr const char* kZoomKey = "menu-item-zoom";

    Node* label_ = nullptr;
    Color3B disabledColor_{126, 126, 126};
    Color3B colorBackup_{255, 255, 255};
    float originalScale_ = 1.0f;
    float zoomFrom_ = 1.0f;
    float zoomTarget_ = 1.0f;
    float zoomElapsed_ = 0;
};

}  // namespace engine
