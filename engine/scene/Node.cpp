// Node tree, transforms, life-cycle propagation, scheduling and action helpers.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FrameHost.h"
#include "engine/input/Touch.h"
#include "engine/platform/Log.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/Renderer.h"
#include "engine/scene/NodeActions.h"
#include "engine/scene/SceneHost.h"

namespace engine {

namespace {

// Nodes form a tree in which a parent retains its children and keeps them sorted in drawing order.
// Entering and leaving the stage spread through the tree and resume or pause each node's callbacks
// and actions, which are held by a scheduler and an action manager found through the current host.
// Changes set flags and request a frame. Before drawing, collectDamage() walks the tree, turns
// those flags into areas to repaint and records each node's rectangles and drawing order; visit()
// then walks in the same order and uses these records to skip draw calls.
constexpr const char* kTag = "engine";
// One counter serves all parents and rises with each insertion, so no two insertions share a
// number and ties in z order always resolve the same way.
uint64_t gNextOrderOfArrival = 1;

// The lower z order comes first, and equal ones go by arrival. A child at z -1 that arrived
// twelfth precedes one at z 0 that arrived fifth, which precedes another at z 0 that arrived
// ninth.
bool comesBefore(const Node* a, uint64_t aArrival, const Node* b, uint64_t bArrival) {
    if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
    return aArrival < bArrival;
}

// Before the director is made (no host installed) a node's work goes where nothing runs
// it: a scheduler no one ticks, actions never started.
class NoActions : public NodeActions {
public:
    void addAction(Action*, Node*, bool) override {}
    void removeAllActionsFromTarget(Node*) override {}
    void removeAction(Action*) override {}
    void removeActionByTag(int, Node*) override {}
    Action* getActionByTag(int, Node*) const override { return nullptr; }
    size_t getNumberOfRunningActionsInTarget(Node*) const override { return 0; }
    void pauseTarget(Node*) override {}
    void resumeTarget(Node*) override {}
};

}  // namespace

Node::Node() = default;

Node* Node::create() {
    return createAutoreleased<Node>();
}

// Children may outlive this node if someone else retains them, so their parent pointer is cleared
// before the release. They get no onExit() or cleanup() from here. Scheduled callbacks capture a
// raw pointer to the node, so they must be gone before its memory is.
Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    scheduler()->unscheduleAllForTarget(this);
    actionManager()->removeAllActionsFromTarget(this);
}

bool Node::init() {
    return true;
}

// Looked up on every call rather than stored, so a node created before the host exists reaches the
// host's scheduler once one is installed.
Scheduler* Node::scheduler() const {
    // Never destroyed, as the director is not: a node may die during process exit.
    static Scheduler* unticked = new Scheduler();
    const FrameHost* host = FrameHost::current();
    return host ? host->getScheduler() : unticked;
}

NodeActions* Node::actionManager() const {
    static NoActions* none = new NoActions();
    const SceneHost* host = SceneHost::current();
    return host ? host->getNodeActions() : none;
}

// ---- Tree ------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}

// Each refused case returns before anything is changed, so the child keeps its parent, tag and z
// order. The shorter overloads end up here with the child's own z order and tag.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        ENGINE_LOGW(kTag, "addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        ENGINE_LOGW(kTag, "addChild: the node already has a parent; ignored");
        return;
    }
    // A parentless child can still be the root above this node, or this node itself. Accepting it
    // would close a loop, and the walks up the parent chain would never end.
    if (isAncestorOrSelf(child)) {
        ENGINE_LOGW(kTag, "addChild: the node is this node or one of its ancestors; ignored");
        return;
    }
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    child->transformDirty_ = true;
    insertChild(child, localZOrder);
    // Comes after parent_ is set, so that the change is passed up through the new ancestors.
    child->markContentDirty();
    // A child joining a running parent catches up on both entry hooks at once. Under a parent that
    // is not running it waits for the parent's own onEnter().
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Relies on children_ being sorted already. The fresh arrival number is the highest so far, so the
// child lands after its equals: with z orders -1, 0, 0, 2 a new 0 goes to index 3. It takes no
// reference; addChild() does that.
void Node::insertChild(Node* child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = gNextOrderOfArrival++;
    auto position = std::upper_bound(
        children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
            return comesBefore(a, a->orderOfArrival_, b, b->orderOfArrival_);
        });
    children_.insert(position, child);
}

// Looks at direct children only. When several share a tag, the first in drawing order is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

// Without cleanup, a child that someone else retains keeps its callbacks and actions, paused by
// onExit(), and they resume when it next enters.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    // Exit first, while the child is still in the tree (as its hooks expect).
    if (running_ && child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // The hooks may have changed the list: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A hook has already detached the child, and with it went the reference taken by addChild().
    // Releasing here again would be one release too many.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    // Must precede the release, which may free the child, because childLeft() reads the rectangles
    // the child last covered.
    childLeft(child);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        ENGINE_LOGD(kTag, "removeChildByTag: no child with tag %d", tag);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Removes from the back, so the rest need not shift. The size is read afresh on each pass because
// exit hooks may add or remove children.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

// The child gets a new arrival number even if its z order is unchanged, which puts it on top of
// siblings with the same z order. It stays in the tree throughout: no hooks run and its reference
// is kept.
void Node::reorderChild(Node* child, int localZOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, localZOrder);
    child->markContentDirty();
}

void Node::setLocalZOrder(int localZOrder) {
    if (parent_) {
        parent_->reorderChild(this, localZOrder);
    } else {
        // Without a parent there is no list to sort; the value is stored for addChild(child) to
        // use later.
        localZOrder_ = localZOrder;
    }
}

bool Node::isAncestorOrSelf(const Node* node) const {
    for (const Node* p = this; p; p = p->parent_) {
        if (p == node) return true;
    }
    return false;
}

// The copy holds a reference to each child, so hooks run over it may add, remove or release
// children without upsetting the loop.
std::vector<RefPtr<Node>> Node::childrenSnapshot() const {
    return std::vector<RefPtr<Node>>(children_.begin(), children_.end());
}

// ---- Properties ------------------------------------------------------------------------

void Node::markContentDirty() {
    // Only this node is flagged. Ancestors just hear of it through subtreeContentChanged(), and
    // descendants inherit the change during walkDamage().
    contentChanged_ = true;
    FrameHost::requestFrame();
    Node* top = this;
    for (Node* node = this; node; node = node->parent_) {
        node->subtreeContentChanged();
        top = node;
    }
    // The top of a tree may itself be drawn by a node outside that tree, so the change carries on
    // from there.
    if (top->drawnBy_) top->drawnBy_->markContentDirty();
}

// The child is already unlinked, so the next damage walk will not reach it. The areas its whole
// subtree last covered are handed to the host now, or its old picture could stay on screen.
void Node::childLeft(Node* child) {
    std::vector<Rect> gone;
    child->forgetShownSubtree(gone);
    if (FrameHost* host = FrameHost::current()) {
        host->addDamage(gone);
        host->setNeedsFrame();
    }
    for (Node* node = this; node; node = node->parent_) node->subtreeContentChanged();
    if (drawnBy_) drawnBy_->markContentDirty();
}

// Moves the rectangles out instead of copying them, so a second call adds nothing. Hidden
// descendants are included.
void Node::forgetShownSubtree(std::vector<Rect>& out) {
    out.insert(out.end(), shownRects_.begin(), shownRects_.end());
    shownRects_.clear();
    // Whatever it shows when it comes back is drawn then.
    contentChanged_ = true;
    for (Node* child : children_) child->forgetShownSubtree(out);
}

// A plain node draws nothing and so reports no area. What an override appends is kept in
// shownRects_, both as the area to repaint later and for the tests in visit().
void Node::addDrawnRects(const AffineTransform&, std::vector<Rect>&) {}

Rect Node::contentRectInWorld(const AffineTransform& nodeToWorld) const {
    return nodeToWorld.applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// Starts the drawing order at 0; the counter is passed by reference so that the whole subtree
// shares one numbering. A null covers list turns off the gathering of opaque areas.
void Node::collectDamage(const AffineTransform& parentToWorld, bool changedAbove,
                         DamageRegion& damage, std::vector<OpaqueCover>* covers) {
    int order = 0;
    walkDamage(parentToWorld, changedAbove, damage, covers, order);
}

bool Node::getOpaqueRect(const AffineTransform&, Rect*) const {
    return false;
}

// In the order visit() draws: children below zero, the node, the rest.
void Node::walkDamage(const AffineTransform& parentToWorld, bool changedAbove, DamageRegion& damage,
                      std::vector<OpaqueCover>* covers, int& order) {
    // A change above counts here too, since a parent that moves, for example, moves its children
    // with it.
    const bool changed = changedAbove || contentChanged_;
    // A node that has just been hidden gives up its old areas for repainting. The call leaves
    // contentChanged_ set and the lists empty, so later walks add nothing, and the node still
    // counts as changed when it is shown again.
    if (!visible_) {
        if (changed) {
            std::vector<Rect> gone;
            forgetShownSubtree(gone);
            for (const Rect& rect : gone) damage.addWorld(rect);
        }
        return;
    }
    // The flag is already held in the local variable, so clearing it here keeps the next walk from
    // reporting the same change again.
    contentChanged_ = false;
    const AffineTransform nodeToWorld = getNodeToParentTransform().concat(parentToWorld);
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->walkDamage(nodeToWorld, changed, damage, covers, order);
    }
    // The number must match the order in visit(). With childless children at z -1, 0 and 3, the
    // first gets 0, this node 1 and the others 2 and 3.
    drawOrder_ = order++;
    if (changed) {
        // Both the old and the new areas are needed. A node moving from x 0-10 to x 50-60 must be
        // erased at the first place and drawn at the second, so the old list is added before it is
        // cleared.
        for (const Rect& rect : shownRects_) damage.addWorld(rect);
        shownRects_.clear();
        addDrawnRects(nodeToWorld, shownRects_);
        for (const Rect& rect : shownRects_) damage.addWorld(rect);
    }
    // Only what stood still, and was drawn unclipped by the frame before (a clip or a
    // parent that leaves children out would hide part of it), hides what lies beneath.
    Rect opaque;
    const SceneHost* host = SceneHost::current();
    const Renderer* renderer = host ? host->getRenderer() : nullptr;
    if (covers && !changed && renderer && unclippedFrame_ == renderer->getFrameCount() &&
        getOpaqueRect(nodeToWorld, &opaque)) {
        covers->push_back(OpaqueCover{opaque, drawOrder_});
    }
    for (; i < children_.size(); ++i) {
        children_[i]->walkDamage(nodeToWorld, changed, damage, covers, order);
    }
}

// This setter and those like it mark the node only when the value really differs, so setting the
// same value every frame causes no redraw.
void Node::setPosition(const Vec2& position) {
    if (assignIfChanged(position_, position)) markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (assignIfChanged(anchorPoint_, anchor)) markTransformDirty();
}

// The anchor is a fraction of the content size: (0.5, 0.5) on a size of 80 x 40 gives (40, 20).
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (assignIfChanged(ignoreAnchorPointForPosition_, ignore)) markTransformDirty();
}

// Size affects the transform because the anchor in points is derived from it.
void Node::setContentSize(const Size& size) {
    if (assignIfChanged(contentSize_, size)) markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX == scaleX_ && scaleY == scaleY_) return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}

void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
    if (assignIfChanged(rotation_, degrees)) markTransformDirty();
}

void Node::setVisible(bool visible) {
    if (assignIfChanged(visible_, visible)) markContentDirty();
}

void Node::setColor(const Color3B& color) {
    if (assignIfChanged(color_, color)) markContentDirty();
}

void Node::setOpacity(uint8_t opacity) {
    if (assignIfChanged(opacity_, opacity)) markContentDirty();
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (assignIfChanged(cascadeColor_, enabled)) markContentDirty();
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (assignIfChanged(cascadeOpacity_, enabled)) markContentDirty();
}

// Multiplies by each parent's colour until the first parent that does not cascade; ancestors above
// that one are not consulted. Rounding happens once at the end, so errors do not build up: 200
// under a parent at 128 gives 100.4, stored as 100.
Color3B Node::getDisplayedColor() const {
    float r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255.0f;
        g = g * p->color_.g / 255.0f;
        b = b * p->color_.b / 255.0f;
    }
    return Color3B(static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
                   static_cast<uint8_t>(std::lround(b)));
}

// Checks only the visible flags up to the root. A node outside the screen, or in a tree that is
// not running, can still give true.
bool Node::isVisibleOnStage() const {
    for (const Node* node = this; node; node = node->parent_) {
        if (!node->visible_) return false;
    }
    return true;
}

// Follows the same rule as the colour, using the parents' opacity cascade flag: 128 under a parent
// at 128 gives 64.
uint8_t Node::getDisplayedOpacity() const {
    float opacity = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) {
        opacity = opacity * p->opacity_ / 255.0f;
    }
    return static_cast<uint8_t>(std::lround(opacity));
}

// ---- Transforms ------------------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    // The result is cached until a property marks it dirty. Callers get a reference to the cache,
    // so its contents change when the transform is next rebuilt.
    if (!transformDirty_) return transform_;
    // Scale and rotate about the anchor, then place the anchor at the position (or the
    // bottom-left corner at the position when the anchor is ignored for placement).
    const Vec2 anchor = getAnchorPointInPoints();
    // The sign is flipped so that positive degrees turn clockwise with y pointing up: at 90
    // degrees the point (1, 0) goes to (0, -1).
    const float radians = -rotation_ * static_cast<float>(M_PI) / 180.0f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    const float a = cosine * scaleX_;
    const float b = sine * scaleX_;
    const float c = -sine * scaleY_;
    const float d = cosine * scaleY_;
    Vec2 pivot = position_;
    // Moving the pivot by the anchor cancels the anchor offset subtracted below, so without scale
    // or rotation the bottom-left corner falls exactly on the position.
    if (ignoreAnchorPointForPosition_) pivot += anchor;
    // The translation is chosen so that the anchor maps onto the pivot. With position (100, 100),
    // anchor (20, 10) in points and scale 2, it is (60, 80), and the anchor lands at 60 + 40 = 100
    // and 80 + 20 = 100.
    transform_ = AffineTransform(a, b, c, d, pivot.x - (a * anchor.x + c * anchor.y),
                                 pivot.y - (b * anchor.x + d * anchor.y));
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().invert();
}

// Takes a copy, then applies the parents' transforms from the nearest to the root. The product is
// not cached, so each call walks the whole chain.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().invert();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measures from the anchor instead of the bottom-left corner, so a world point lying on the anchor
// gives (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// A null touch gives the origin of the node's space.
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// The box is in the parent's space and covers this node's content size only; children that reach
// beyond it are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(
        Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- Life cycle ------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so that a child added by one of their hooks enters through
    // addChild(). The running_ test in the loop then keeps a child from entering twice.
    running_ = true;
    resume();
    for (const RefPtr<Node>& child : childrenSnapshot()) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    for (const RefPtr<Node>& child : childrenSnapshot()) {
        // The parent test skips a child that an earlier sibling's hook has removed since the
        // snapshot was taken.
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
    }
}

// The reverse of onEnter(): children leave first, while this node is still marked as running, and
// then its own callbacks and actions are paused. They are kept, not removed, so the node can enter
// again.
void Node::onExit() {
    for (const RefPtr<Node>& child : childrenSnapshot()) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    pause();
    running_ = false;
}

// Drops the actions and callbacks of the whole subtree for good, whether or not the nodes are
// running.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : childrenSnapshot()) child->cleanup();
}

// ---- Scheduling ------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // Starts paused if the node is not running; onEnter() resumes it. The raw pointer in the
    // callback relies on the destructor to unschedule it.
    scheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_);
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

// The key together with this node identifies the callback, so different nodes can use the same
// key.
void Node::schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    // The paused state is read before the entries are removed and set again afterwards, so
    // clearing the callbacks does not wake a paused node.
    const bool paused = scheduler()->isTargetPaused(this);
    scheduler()->unscheduleAllForTarget(this);
    if (paused) scheduler()->pauseTarget(this);
}

void Node::pause() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

// Wakes callbacks and actions together. Since onEnter() calls this, a pause made by hand does not
// last beyond the node's next entry.
void Node::resume() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// ---- Actions ---------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    // The same action is returned so that the caller can keep it for stopAction(). On a node that
    // is not running it is added paused and waits for onEnter().
    if (!action) return nullptr;
    actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

// This node is not passed on, so nothing here checks that the action runs on it.
void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// ---- Drawing ---------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node skips its whole subtree, just as walkDamage() does, so the drawing orders of
    // the two walks stay in step.
    if (!visible_) return;
    const AffineTransform nodeToWorld = getNodeToParentTransform().concat(parentToWorld);
    // Drawing walks the live list without copying it every frame; each child is held for
    // its own visit, so one that removes itself while drawing is not freed under it.
    auto visitChild = [&](Node* child) {
        const RefPtr<Node> hold(child);
        child->visit(renderer, nodeToWorld);
    };
    // The group opens before the first child and closes after the last, so it spans the whole
    // subtree and not just this node's own drawing.
    if (drawnByState_) renderer.beginStateGroup();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) visitChild(children_[i]);
    // Where it draws was found before the frame (collectDamage): a node wholly outside the
    // part being painted, or hidden there by an opaque one painted later, is left out,
    // draw call and all.
    if (renderer.drawsUnclipped()) unclippedFrame_ = renderer.getDrawingFrameNumber();
    // Only this node's own draw() is skipped. The children are still visited, because each has its
    // own rectangles and may lie inside the repainted part when its parent does not.
    if (!renderer.liesOutsideRepaint(shownRects_) &&
        !renderer.isHiddenInRepaint(shownRects_, drawOrder_)) {
        draw(renderer, nodeToWorld);
    }
    for (; i < children_.size(); ++i) visitChild(children_[i]);
    if (drawnByState_) renderer.endStateGroup();
}

// Empty for a plain node, which only groups and places its children.
void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
