// The widget-kit demonstration: the pages and their menus, the page dots fed by scroll
// events, the animated sparkles and the growing anti-aliased line.
#include "WidgetDemo.h"

#include <cmath>
#include <string>

#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Director.h"
#include "engine/base/MenuHandler.h"
#include "engine/scene/Animation.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/AntiAliasingDrawNode.h"
#include "widgets/AnimationMan.h"
#include "widgets/PagedScrollLayer.h"
#include "widgets/ScrollMenu.h"

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;

namespace {

const char* kSparkleSheet = "common/anim/sparkle.plist";
const char* kFont = "Helvetica-Bold";
const float kLineRadius = 14.0f;

// The animation played for ever on the sprite; nothing when the sheet is missing.
void playForever(engine::Sprite* sprite, engine::Animation* animation) {
    // The empty case must return here, as front() on an empty list is undefined.
    if (!animation || animation->getFrames().empty()) return;
    // Gives the sprite a picture at once, before the action takes its first step.
    sprite->setSpriteFrame(animation->getFrames().front().get());
    if (engine::Animate* animate = engine::Animate::create(animation)) {
        sprite->runAction(engine::RepeatForever::create(animate));
    }
}

}  // namespace

engine::Scene* WidgetDemo::scene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only without the demonstration
    // in it.
    if (WidgetDemo* layer = WidgetDemo::create()) scene->addChild(layer);
    return scene;
}

WidgetDemo* WidgetDemo::create() {
    return engine::createAutoreleased<WidgetDemo>();
}

WidgetDemo::~WidgetDemo() {
    // watcher_ is a member and is destroyed before the base class lets go of the children, so the
    // paged layer must forget it first. pages_ is null when init() ended early.
    if (pages_) pages_->removeAllForListener(&watcher_);
}

bool WidgetDemo::init() {
    if (!Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(Color4B(24, 30, 48, 255), win.width, win.height));
    pages_ = PagedScrollLayer::layerWithPages(kScrollHorizontal, kPageCount, win.width);
    if (!pages_) return false;
    // Set before the listener is added, since onScroll uses the pointer without a check.
    watcher_.demo = this;
    pages_->addEventListener(PagedScrollLayer::kEventTypeScroll, &watcher_,
                             eventHandler(&ScrollWatcher::onScroll), 0);
    addChild(pages_);
    addPage(0, "Turn the pages", Color4B(39, 120, 173, 255));
    addPage(1, "Frame animation", Color4B(142, 68, 173, 255));
    addPage(2, "Anti-aliased line", Color4B(39, 150, 96, 255));
    addPageMenu(0, "Next page", engine::menuHandler(&WidgetDemo::menuNextCallback), 0.30f);
    addPageMenu(1, "Shuffle", engine::menuHandler(&WidgetDemo::menuShuffleCallback), 0.30f);
    addPageMenu(1, "Next page", engine::menuHandler(&WidgetDemo::menuNextCallback), 0.20f);
    addPageMenu(2, "Add a segment", engine::menuHandler(&WidgetDemo::menuSegmentCallback), 0.30f);
    addPageMenu(2, "First page", engine::menuHandler(&WidgetDemo::menuFirstCallback), 0.20f);
    addSparkles();
    addLine();
    // Comes after the pages are added, so the dots follow them in sibling order and are drawn over
    // them.
    addIndicator();
    return true;
}

void WidgetDemo::addPage(int page, const char* title, const Color4B& color) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Page positions are in the paged layer's own coordinates, one window width per page. In a
    // window 640 wide, page 2 starts at 1280 and its panel at 1320, 560 wide, which leaves 40 on
    // either side.
    const float left = page * win.width;
    engine::LayerColor* panel =
        engine::LayerColor::create(color, win.width - 80, win.height * 0.7f);
    panel->setPosition(left + 40, win.height * 0.12f);
    pages_->addChild(panel);
    engine::LabelTTF* label = engine::LabelTTF::create(title, kFont, 44);
    label->setPosition(left + win.width / 2, win.height * 0.75f);
    pages_->addChild(label);
}

// y is a fraction of the window height: 0.30 in a window 960 high is 288. Menus on the same page
// need different fractions, or they would lie on top of each other.
void WidgetDemo::addPageMenu(int page, const char* caption, engine::MenuHandler handler, float y) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::LabelTTF* label = engine::LabelTTF::create(caption, kFont, 36);
    label->setColor(Color3B(255, 236, 160));
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(label, this, handler);
    ScrollMenu* menu = ScrollMenu::menuWithItem(item);
    menu->setPosition(page * win.width + win.width / 2, win.height * y);
    pages_->addChild(menu);
}

void WidgetDemo::addIndicator() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    for (int i = 0; i < kPageCount; ++i) {
        engine::LayerColor* dot = engine::LayerColor::create(Color4B(255, 255, 255, 255), 24, 24);
        // The dots are 24 wide and 48 apart, and 12 is half a dot. In a window 640 wide they start
        // at 260, 308 and 356, centred on 320. The i - 1 centres a row of three, so another
        // kPageCount needs another offset.
        dot->setPosition(win.width / 2 + (i - 1) * 48 - 12, win.height * 0.05f);
        // A child of this layer, not of pages_, so the dots stay in place while the pages move.
        addChild(dot);
        dots_[i] = dot;
    }
    // Lights the first dot without waiting for a scroll event.
    updateIndicator();
}

void WidgetDemo::addSparkles() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // In name order on the first page, shuffled on the second.
    engine::Sprite* ordered = engine::Sprite::create();
    ordered->setScale(3);
    ordered->setPosition(win.width / 2, win.height * 0.52f);
    pages_->addChild(ordered);
    playForever(ordered, AnimationMan::animationByName(kSparkleSheet));
    shuffled_ = engine::Sprite::create();
    shuffled_->setScale(3);
    // One and a half widths is the middle of the second page.
    shuffled_->setPosition(win.width * 1.5f, win.height * 0.52f);
    pages_->addChild(shuffled_);
    playForever(shuffled_, AnimationMan::randomAnimationByName(kSparkleSheet));
}

void WidgetDemo::addLine() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    line_ = AntiAliasingDrawNode::create();
    // Moves the node's origin to the third page, so the segment coordinates count from that page's
    // left edge.
    line_->setPosition(win.width * 2, 0);
    pages_->addChild(line_);
    lineEnd_ = Vec2(120, win.height * 0.45f);
    // The callback ignores its sender, so null will do. The line starts with three segments, and
    // the button adds the fourth.
    for (int i = 0; i < 3; ++i) menuSegmentCallback(nullptr);
}

void WidgetDemo::menuSegmentCallback(engine::Ref*) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // A zig-zag across the page that wraps back to the left edge.
    const float step = (win.width - 240) / 6;
    // Even segments end high and odd ones low; the line starts low, so the first one rises.
    Vec2 next(lineEnd_.x + step, win.height * (segments_ % 2 ? 0.45f : 0.62f));
    // Only x goes back, so the up-and-down order holds. At 640 wide, a step from 520 would reach
    // about 587, past the limit of 520, so that segment runs back across the page to 120.
    if (next.x > win.width - 120) next = Vec2(120, next.y);
    // Runs from 0 to 5/6 and repeats every six segments, taking the green part from 0.55 to 0.925.
    const float hue = static_cast<float>(segments_ % 6) / 6;
    line_->drawSegment(lineEnd_, next, kLineRadius,
                       engine::Color4F(1.0f, 0.55f + 0.45f * hue, 0.2f, 1.0f));
    lineEnd_ = next;
    ++segments_;
}

void WidgetDemo::menuNextCallback(engine::Ref*) {
    pages_->moveToPage(pages_->getCurrentPage() + 1, true);
}

void WidgetDemo::menuFirstCallback(engine::Ref*) {
    pages_->moveToPage(0, true);
}

void WidgetDemo::menuShuffleCallback(engine::Ref*) {
    // Without this the earlier endless animation would go on beside the new one, both setting the
    // sprite's frame.
    shuffled_->stopAllActions();
    playForever(shuffled_, AnimationMan::randomAnimationByName(kSparkleSheet));
}

void WidgetDemo::ScrollWatcher::onScroll(Event*) {
    demo->updateIndicator();
}

void WidgetDemo::updateIndicator() {
    // The page nearest to where the layer is now, so the dot moves while dragging.
    const float length = pages_->getPageLength();
    // The layer moves left as the pages advance, hence the minus sign. With a page length of 640,
    // a position of -900 gives 1.41 and lights dot 1, while -1000 gives 1.56 and lights dot 2.
    // More than half a page before the first gives -1, which matches no dot, so all are dimmed. A
    // zero length would divide by zero and counts as page 0.
    const int shown =
        length > 0 ? static_cast<int>(std::lround(-pages_->getPositionX() / length)) : 0;
    for (int i = 0; i < kPageCount; ++i) {
        // The entries are null until addIndicator fills them, and a scroll event may come before
        // that.
        if (dots_[i]) dots_[i]->setOpacity(i == shown ? 255 : 90);
    }
}

// The host calls this for the game's nodes too; a node of another type gets nothing added.
void WidgetDemo::describeNode(engine::Node* node, Json::Value& out) {
    if (auto* pages = dynamic_cast<PagedScrollLayer*>(node)) {
        out["page"] = pages->getCurrentPage();
    } else if (auto* line = dynamic_cast<AntiAliasingDrawNode*>(node)) {
        out["vertices"] = line->getVertexCount();
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        // A sprite with no running action gets no frameX, so a script can tell a still sprite from
        // an animated one.
        if (sprite->getNumberOfRunningActions() > 0) {
            out["frameX"] = sprite->getTextureRect().origin.x;
        }
    }
}
