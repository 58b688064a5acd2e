// Scene-tree description for the headless host's `dump` command. Class names come from
// the run-time type, so game classes show as themselves without hooks in every class;
// texts and pictures come from the engine's label, sprite and menu-item classes.
#include "SceneDump.h"

#include <cxxabi.h>
#include <json/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ControlSwitch.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace headless {
namespace {

// Rounds to hundredths so dumps stay short and stable across float noise.
double tidy(float value) {
    return std::round(static_cast<double>(value) * 100.0) / 100.0;
}

// The picture path relative to the asset or writable directory it came from.
std::string picturePath(const std::string& fullPath) {
    auto* files = engine::FileUtils::getInstance();
    for (const std::string& root : {files->getWritablePath(), files->getAssetsRoot()}) {
        if (root.empty()) continue;
        std::string prefix = root.back() == '/' ? root : root + "/";
        if (fullPath.compare(0, prefix.size(), prefix) == 0) return fullPath.substr(prefix.size());
    }
    return fullPath;
}

engine::Rect worldRectOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Rect local(0, 0, size.width, size.height);
    return node->getNodeToWorldTransform().applyToRect(local);
}

Json::Value rectValue(const engine::Rect& world) {
    Json::Value rect(Json::arrayValue);
    rect.append(tidy(world.origin.x));
    rect.append(tidy(world.origin.y));
    rect.append(tidy(world.size.width));
    rect.append(tidy(world.size.height));
    return rect;
}

// The overlap of two rectangles; zero-sized (at a's origin) when they do not overlap.
engine::Rect overlap(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.origin.x, b.origin.x);
    const float y0 = std::max(a.origin.y, b.origin.y);
    const float x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (x1 <= x0 || y1 <= y0) return engine::Rect(a.origin.x, a.origin.y, 0, 0);
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

void addContent(engine::Node* node, Json::Value& out) {
    if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) {
        out["text"] = label->getString();
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        if (!sprite->getPicturePath().empty())
            out["picture"] = picturePath(sprite->getPicturePath());
        if (sprite->isFlipX()) out["flipX"] = true;
    }
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        if (!item->isEnabled()) out["enabled"] = false;
        if (item->isSelected()) out["selected"] = true;
    }
    if (auto* control = dynamic_cast<engine::ControlSwitch*>(node)) {
        // The switch draws its parts itself; its state and the label it shows stand for them.
        out["on"] = control->isOn();
        const engine::LabelTTF* shown =
            control->isOn() ? control->getOnLabel() : control->getOffLabel();
        if (shown) out["text"] = shown->getString();
    }
}

}  // namespace

std::string nodeClassName(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

namespace {

// clip: the world rectangle the enclosing clipping nodes leave visible, or null.
Json::Value describeWithin(engine::Node* node, const NodeDescriber& extra,
                           const engine::Rect* clip) {
    Json::Value out(Json::objectValue);
    out["class"] = nodeClassName(*node);
    out["tag"] = node->getTag();
    out["z"] = node->getLocalZOrder();
    const engine::Rect rect = worldRectOf(node);
    out["rect"] = rectValue(rect);
    engine::Rect inner;
    if (auto* clipping = dynamic_cast<engine::ClippingNode*>(node)) {
        inner = clipping->clipRectInWorld(node->getNodeToWorldTransform());
        if (clip) inner = overlap(inner, *clip);
        clip = &inner;
    } else if (clip) {
        // What of the node the clip lets through, when it hides any of it.
        const engine::Rect shown = overlap(rect, *clip);
        if (!(shown == rect)) out["shown"] = rectValue(shown);
    }
    // A control that takes touches beyond its picture gives the area it takes them over.
    engine::Rect touch = rect;
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        touch = node->getNodeToWorldTransform().applyToRect(item->touchRect());
    } else if (auto* control = dynamic_cast<engine::ControlSwitch*>(node)) {
        touch = node->getNodeToWorldTransform().applyToRect(control->touchRect());
    }
    if (!(touch == rect)) out["touch"] = rectValue(touch);
    out["visible"] = node->isVisible();
    out["opacity"] = static_cast<int>(node->getOpacity());
    const engine::Color3B color = node->getColor();
    Json::Value rgb(Json::arrayValue);
    rgb.append(color.r);
    rgb.append(color.g);
    rgb.append(color.b);
    out["color"] = rgb;
    addContent(node, out);
    if (extra) extra(node, out);
    Json::Value children(Json::arrayValue);
    for (engine::Node* child : node->getChildren()) {
        children.append(describeWithin(child, extra, clip));
    }
    if (!children.empty()) out["children"] = children;
    return out;
}

}  // namespace

Json::Value describeNode(engine::Node* node, const NodeDescriber& extra) {
    return describeWithin(node, extra, nullptr);
}

std::string dumpRunningScene(const NodeDescriber& extra) {
    Json::Value root(Json::objectValue);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    root["scene"] = scene ? describeNode(scene, extra) : Json::Value(Json::nullValue);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root);
}

}  // namespace headless
