// The stand-in ad network's placeholder: a dimmed full-screen layer with a plain card in
// its middle saying which kind of ad stands there. It takes every touch before anything
// else on screen while it is up, and a touch that ends closes it.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/LayerColor.h"

namespace standin {

class PlaceholderCard : public engine::LayerColor {
public:
    // Below every priority the game uses (its busy indicator is -999).
    static constexpr int kTouchPriority = -1000;
    // Above every layer a scene adds.
    static constexpr int kZOrder = 100000;

    // "Interstitial" or "Direct ad"; onClosed runs when a touch closes the card.
    static PlaceholderCard* create(const std::string& kind, std::function<void()> onClosed);

    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    std::string getDescription() const override { return "PlaceholderCard"; }

    // Takes the card off the screen without calling onClosed.
    void dismiss();

private:
    friend class engine::RefFactory;
    PlaceholderCard() = default;
    bool initCard(const std::string& kind, std::function<void()> onClosed);

    std::function<void()> onClosed_;
};

}  // namespace standin
