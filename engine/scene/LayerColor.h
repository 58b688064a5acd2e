// A layer that fills its rectangle (position = bottom-left corner, content size) with one
// colour: the node's colour and opacity.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Covers the window (the director's window size in points).
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    // Sets the colour and the opacity (the alpha byte) together.
    void setColor4B(const Color4B& color);
    Color4B getColor4B() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) override;
    bool getOpaqueRect(const AffineTransform& nodeToWorld, Rect* world) const override;

    std::string getDescription() const override { return "LayerColor"; }

protected:
    friend class RefFactory;
    LayerColor() = default;
};

}  // namespace engine
