// Scene-tree description for the headless host's `dump` command. Class names come from
// the run-time type, so game classes show as themselves without hooks in every class;
// texts and pictures come from the engine's label, sprite and menu-item classes.
#include "SceneDump.h"

#include <cxxabi.h>
#include <json/writer.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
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

Json::Value worldRect(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Rect local(0, 0, size.width, size.height);
    const engine::Rect world = node->getNodeToWorldTransform().applyToRect(local);
    Json::Value rect(Json::arrayValue);
    rect.append(tidy(world.origin.x));
    rect.append(tidy(world.origin.y));
    rect.append(tidy(world.size.width));
    rect.append(tidy(world.size.height));
    return rect;
}

void addContent(engine::Node* node, Json::Value& out) {
    if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) {
        out["text"] = label->getString();
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        engine::Texture2D* texture = sprite->getTexture();
        if (texture && !texture->getPath().empty())
            out["picture"] = picturePath(texture->getPath());
        if (sprite->isFlipX()) out["flipX"] = true;
    }
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        if (!item->isEnabled()) out["enabled"] = false;
        if (item->isSelected()) out["selected"] = true;
    }
    if (auto* control = dynamic_cast<engine::ControlSwitch*>(node)) {
        // The switch draws its parts itself; its state stands for them.
        out["on"] = control->isOn();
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

Json::Value describeNode(engine::Node* node, const NodeDescriber& extra) {
    Json::Value out(Json::objectValue);
    out["class"] = nodeClassName(*node);
    out["tag"] = node->getTag();
    out["z"] = node->getLocalZOrder();
    out["rect"] = worldRect(node);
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
    for (engine::Node* child : node->getChildren()) children.append(describeNode(child, extra));
    if (!children.empty()) out["children"] = children;
    return out;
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
