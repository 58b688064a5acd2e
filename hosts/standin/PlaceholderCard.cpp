// The placeholder card: its node tree, laid out from the window size, and the touch that
// closes it.
#include "PlaceholderCard.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/scene/LabelTTF.h"
#include "widgets/ScreenFrame.h"

namespace standin {
namespace {

constexpr engine::Color4B kDim(0, 0, 0, 160);
constexpr engine::Color4B kCard(250, 250, 246, 255);
constexpr engine::Color3B kInk(40, 44, 52);
constexpr engine::Color3B kQuiet(120, 126, 136);

engine::LabelTTF* line(const std::string& text, const char* font, float size,
                       const engine::Color3B& colour, const engine::Vec2& position) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, font, size);
    label->setColor(colour);
    label->setPosition(position);
    return label;
}

}  // namespace

PlaceholderCard* PlaceholderCard::create(const std::string& kind, std::function<void()> onClosed) {
    return engine::createAutoreleased<PlaceholderCard>(&PlaceholderCard::initCard, kind,
                                                       std::move(onClosed));
}

bool PlaceholderCard::initCard(const std::string& kind, std::function<void()> onClosed) {
    if (!initWithColor(kDim)) return false;
    onClosed_ = std::move(onClosed);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // A phone-shaped card in the middle of any world: four fifths of at most the
    // reference phone's width, half of at most its height.
    const float width = std::min(win.width, screenframe::kReferenceWidth) * 0.8f;
    const float height = std::min(win.height, screenframe::kReferenceHeight) * 0.5f;
    engine::LayerColor* card = engine::LayerColor::create(kCard, width, height);
    card->setPosition(engine::Vec2((win.width - width) / 2, (win.height - height) / 2));
    addChild(card);
    card->addChild(line("AD", "Helvetica-Bold", 96, kInk, {width / 2, height * 0.66f}));
    card->addChild(line(kind, "Helvetica-Bold", 40, kInk, {width / 2, height * 0.42f}));
    card->addChild(
        line("stand-in ad network", "Helvetica-Light", 28, kQuiet, {width / 2, height * 0.30f}));
    card->addChild(
        line("tap to close", "Helvetica-Light", 28, kQuiet, {width / 2, height * 0.12f}));
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool PlaceholderCard::touchBegan(engine::Touch*) {
    return true;  // every touch, wherever it lands
}

void PlaceholderCard::touchEnded(engine::Touch*) {
    std::function<void()> closed = onClosed_;
    dismiss();
    if (closed) closed();
}

void PlaceholderCard::dismiss() {
    onClosed_ = nullptr;
    if (getParent()) removeFromParent();
}

}  // namespace standin
