// The first-word hint of FirstWordHint.h: a grey line in the band, gone for good once a
// word is found.
#include "puzzle/FirstWordHint.h"

#include "puzzle/PlayLook.h"

#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"

namespace {

constexpr float kFontSize = 26.0f;
const engine::Color3B kGrey(110, 110, 110);

}  // namespace

void FirstWordHint::addTo(engine::Node* parent, const engine::Vec2& at, float maxWidth,
                          int zOrder) {
    if (engine::UserDefault::getInstance()->getBoolForKey(kFoundKey, false)) return;
    label_ = engine::LabelTTF::create(kText, "Helvetica-Light", kFontSize);
    // One line: in a narrow band the letters are smaller rather than wrapped.
    const float width = label_->getContentSize().width;
    if (maxWidth > 0 && width > maxWidth) label_->setFontSize(kFontSize * maxWidth / width);
    // Darker in the high-contrast look: 4.5:1 on the band's grey.
    label_->setColor(PlayLook::highContrast() ? engine::Color3B(60, 60, 60) : kGrey);
    label_->setPosition(at);
    parent->addChild(label_, zOrder);
}

void FirstWordHint::selectionShown(bool shown) {
    if (label_) label_->setVisible(!shown);
}

void FirstWordHint::wordFound() {
    // Written once, on the first word ever found (a setting unchanged is not written).
    engine::UserDefault::getInstance()->setBoolForKey(kFoundKey, true);
    if (!label_) return;
    label_->removeFromParent();
    label_ = nullptr;
}
