// One premultiplied-colour quad over the layer's content rectangle.
#include "engine/scene/LayerColor.h"

#include "engine/base/FrameHost.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"

namespace engine {

// Fills a layer's rectangle with one colour, held as the node's own colour and opacity rather than
// in fields of its own. The creators lead to the sized initWithColor(), with the window size
// filled in when no size is given. Drawing and the opacity query use the displayed colour and
// opacity, while getColor4B() reads back the node's own values.
LayerColor* LayerColor::create() {
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased<LayerColor>(
        [&](LayerColor& layer) { return layer.initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(
        [&](LayerColor& layer) { return layer.initWithColor(color, width, height); });
}

bool LayerColor::initWithColor(const Color4B& color) {
    const FrameHost* host = FrameHost::current();
    const Size window = host ? host->getWinSize() : Size();
    return initWithColor(color, window.width, window.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor4B(color);
    // Must follow Layer::init(), which sets the content size to the window's and would otherwise
    // overwrite the requested one.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::setColor4B(const Color4B& color) {
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

Color4B LayerColor::getColor4B() const {
    const Color3B& color = getColor();
    return Color4B(color.r, color.g, color.b, getOpacity());
}

void LayerColor::addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) {
    out.push_back(contentRectInWorld(nodeToWorld));
}

bool LayerColor::getOpaqueRect(const AffineTransform& nodeToWorld, Rect* world) const {
    // Unturned (an axis-aligned rectangle) and wholly opaque.
    if (nodeToWorld.b != 0 || nodeToWorld.c != 0 || getDisplayedOpacity() != 255) return false;
    *world = contentRectInWorld(nodeToWorld);
    // An empty rectangle covers nothing, so the answer is false even though *world has been
    // written by then.
    return world->size.width > 0 && world->size.height > 0;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    uint8_t color[4];
    premultipliedColor(getDisplayedColor(), getDisplayedOpacity(), color);
    // With premultiplied colour a zero alpha adds nothing to the picture, so the draw call is
    // saved.
    if (color[3] == 0) return;
    V2F_C4B_T2F quad[4];
    fillRectQuad(nodeToWorld, size, color, quad);
    // The quad's corners already went through nodeToWorld in fillRectQuad(), and the null texture
    // goes with a shader that takes colour only.
    renderer.drawQuads(nullptr, ShaderCache::getInstance()->getProgram(kShaderPositionColor), quad,
                       1);
}

}  // namespace engine
