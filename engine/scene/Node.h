// The scene-graph node: a transformable element holding ordered children. Children are
// kept sorted by local z-order, ties in the order they were added, and are retained by
// their parent. The node-to-parent transform (position, anchor, scale, rotation) is
// recomputed lazily after a change. A node is "running" while it is part of the running
// scene; its scheduled callbacks and actions only advance while it runs. Changing the
// children while they are being walked (from onEnter, onExit, a callback) is safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"

namespace engine {

class Action;
class NodeActions;
class DamageRegion;
struct OpaqueCover;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;

    // Second-phase set-up of factories; subclasses call the base first.
    virtual bool init();

    // ---- Tree ------------------------------------------------------------------------
    // Adds child (retained) at the given z-order and tag. A child that already has a
    // parent, and a node that is this node or one of its ancestors (a cycle), are refused
    // with a log line. Adding to a running node makes the child enter.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // The first child with the tag, or null.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Removing a running child makes it exit; with cleanup its callbacks and actions are
    // dropped as well (pass false to move a node elsewhere and keep them).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves a child to another z-order (after the others at that z-order).
    virtual void reorderChild(Node* child, int localZOrder);

    // ---- Properties ------------------------------------------------------------------
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getLocalZOrder() const { return localZOrder_; }
    // Changing the z-order of a child re-sorts its parent's children.
    void setLocalZOrder(int localZOrder);
    int getZOrder() const { return localZOrder_; }
    void setZOrder(int localZOrder) { setLocalZOrder(localZOrder); }

    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void getPosition(float* x, float* y) const {
        *x = position_.x;
        *y = position_.y;
    }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // Fractions of the content size: (0, 0) bottom-left, (0.5, 0.5) centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the bottom-left corner whatever the anchor (layers
    // and scenes); scaling and rotation still turn about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    // The x scale (the common scale when both are equal).
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // Visible, and so is every ancestor (what a touch handler checks before claiming).
    bool isVisibleOnStage() const;

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // What the node draws with: its own colour / opacity, multiplied by the displayed
    // values of ancestors that cascade theirs.
    Color3B getDisplayedColor() const;
    uint8_t getDisplayedOpacity() const;
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // Not owned.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained.
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }

    // ---- Transforms ------------------------------------------------------------------
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- Life cycle ------------------------------------------------------------------
    // Called when the node joins the running scene (children after the node itself).
    virtual void onEnter();
    // Called after onEnter once the scene is shown (children after the node).
    virtual void onEnterTransitionDidFinish();
    // Called when the node leaves the running scene (children first).
    virtual void onExit();
    // Drops the node's scheduled callbacks and actions, and its children's.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- Scheduling ------------------------------------------------------------------
    // Calls update(dt) every frame while the node runs; lower priorities first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Interval callback under key (see Scheduler::schedule for the meaning of the rest).
    void schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(SchedulerFunc callback, float interval, const std::string& key) {
        schedule(std::move(callback), interval, kRepeatForever, 0.0f, key);
    }
    void scheduleOnce(SchedulerFunc callback, float delay, const std::string& key) {
        schedule(std::move(callback), 0.0f, 0, delay, key);
    }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses / resumes this node's callbacks and actions (not its children's).
    virtual void pause();
    virtual void resume();

    // ---- Actions ---------------------------------------------------------------------
    // Runs the action on this node (the manager retains it); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- Drawing ---------------------------------------------------------------------
    // Draws the subtree unless invisible: children with z < 0, then draw(), then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws the node itself; nothing in Node.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    // Whether the subtree is drawn as one state group of the renderer (Renderer::
    // beginStateGroup): for a list of items that would otherwise change state several
    // times per item. Off by default.
    void setDrawnByState(bool byState) { drawnByState_ = byState; }
    bool isDrawnByState() const { return drawnByState_; }

    // A short name of the node's class for scene dumps ("Node", "Sprite", ...).
    virtual std::string getDescription() const { return "Node"; }

    // ---- Damage ----------------------------------------------------------------------
    // Walks the subtree as visit() draws it and adds to damage, in world points, where
    // each node that changed since the last walk drew then and where it draws now (a
    // node whose ancestor changed counts as changed); every node keeps where it draws
    // for the next walk. With changedAbove set every node counts as changed (a frame
    // drawn whole records where everything is). The director calls it on the running
    // scene before each frame it draws.
    // Opaque rectangles of nodes that did not change and reached the last frame
    // unclipped go to covers, in painting order.
    void collectDamage(const AffineTransform& parentToWorld, bool changedAbove,
                       DamageRegion& damage, std::vector<OpaqueCover>* covers = nullptr);
    // For a node that draws another node itself as part of its own picture, not as a
    // child (a switch its track and thumb): a change of the part is a change of owner.
    void setDrawnBy(Node* owner) { drawnBy_ = owner; }
    // Where the node drew at the last walk, in world points (for tests).
    const std::vector<Rect>& getShownRects() const { return shownRects_; }

protected:
    friend class RefFactory;
    Node();

    // Something the node draws changed (its own content, a child, a property): the
    // director draws the next frame, and the node and each ancestor hear of it through
    // subtreeContentChanged. Every setter that changes what is drawn ends here, so a
    // frame in which nothing called it can be skipped. Safe on nodes that are not in the
    // running scene (it costs at most one frame drawn in vain).
    void markContentDirty();
    // What this node or one below it draws changed (a node keeping a drawing of its
    // subtree drops it). Nothing in Node.
    virtual void subtreeContentChanged() {}
    // What the node itself draws (not its children), as rectangles in world points that
    // hold every pixel draw() may touch under nodeToWorld; nothing in Node. Every node
    // that draws gives them, or its changes would not be painted.
    virtual void addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out);
    // Whether the node paints every pixel of a rectangle opaque, and which (world
    // points); no in Node.
    virtual bool getOpaqueRect(const AffineTransform& nodeToWorld, Rect* world) const;
    // The node's rectangle (0, 0)..content size in world points.
    Rect contentRectInWorld(const AffineTransform& nodeToWorld) const;
    // The node-to-parent transform must be recomputed; the content is dirty too.
    void markTransformDirty() {
        transformDirty_ = true;
        markContentDirty();
    }
    // Sets field to value and says whether that changed it, so a setter marks the frame
    // (or lays out again) only for a real change.
    template <typename Field, typename Value>
    static bool assignIfChanged(Field& field, const Value& value) {
        if (field == value) return false;
        field = value;
        return true;
    }
    Scheduler* scheduler() const;
    NodeActions* actionManager() const;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    void sortChildNow(Node* child);
    // A stable copy of the children, held, for walks that may change the list.
    std::vector<RefPtr<Node>> childrenSnapshot() const;
    bool isAncestorOrSelf(const Node* node) const;
    void walkDamage(const AffineTransform& parentToWorld, bool changedAbove, DamageRegion& damage,
                    std::vector<OpaqueCover>* covers, int& order);
    // Moves where the subtree drew into out and forgets it (the subtree left the screen).
    void forgetShownSubtree(std::vector<Rect>& out);
    // A child left: where it drew is painted again.
    void childLeft(Node* child);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // each retained by this node
    uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    int localZOrder_ = 0;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool ignoreAnchorPointForPosition_ = false;
    bool visible_ = true;
    bool drawnByState_ = false;
    bool running_ = false;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
    Color3B color_{255, 255, 255};
    uint8_t opacity_ = 255;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    // Where the node drew at the last damage walk, world points.
    std::vector<Rect> shownRects_;
    // Something it draws changed since the last damage walk (a new node has).
    bool contentChanged_ = true;
    Node* drawnBy_ = nullptr;  // not retained: the owner holds its parts
    int drawOrder_ = 0;        // its place in the painting order at the last walk
    // The frame whose drawing last visited it with nothing clipping it.
    unsigned unclippedFrame_ = 0;
};

}  // namespace engine
