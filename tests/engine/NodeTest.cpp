// Node tree order, life-cycle propagation, safe changes during walks, drawing order and
// transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "HookRecorder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace enginetest {
namespace {

using engine::AffineTransform;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

// Builds small node trees, changes or runs them, and reads the outcome back as a list of tags, a
// log of hooks, a drawn string or a position. The NodeTest cases take a director and a frame()
// step from their fixture; the NodeTransform cases need only arithmetic and empty the autorelease
// pool themselves. A node from create() starts with one reference that the pool will drop, so
// without a parent or a retain() it lives only until the next frame() or clear().
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}

class NodeTest : public EngineFixture {
protected:
    // Recording nodes are given its address and write to it as late as their own deletion, so it
    // has to outlive them.
    HookLog log_;
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenInsertion) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 0, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 0, 3);
    parent->addChild(Node::create(), 5, 4);
    parent->addChild(Node::create(), -1, 5);
    // By z-order: 2 and 5 at -1, 1 and 3 at 0, 4 at 5. Equal ones keep the order in which they
    // were added.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 1, 3, 4}));

    // A re-ordered child goes after the others of its new z-order.
    parent->getChildByTag(1)->setLocalZOrder(-1);
    // The list reads the same although tag 1 moved: it was the first of z 0 and is now the last of
    // z -1, which is the same place.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 1, 3, 4}));
    parent->getChildByTag(2)->setLocalZOrder(0);
    // Now 5 and 1 are at -1, 3 and 2 at 0, and 4 at 5.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{5, 1, 3, 2, 4}));
}

TEST_F(NodeTest, ParentRetainsChildrenAndChildWithAParentIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    // One reference is the pool's, the other is a's.
    EXPECT_EQ(child->getReferenceCount(), 2u);
    b->addChild(child);  // refused: still a's
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // a has no parent, so without this the pool's release in frame() would delete it and the child
    // with it.
    a->retain();
    frame();  // the pool lets go; a's reference keeps the child
    EXPECT_EQ(child->getReferenceCount(), 1u);
    a->release();
}

TEST_F(NodeTest, ANodeCannotBecomeItsOwnDescendant) {
    // A chain root > middle > leaf; each case tries to close a cycle.
    struct Case {
        const char* name;
        int parent;  // index into the chain
        int child;
    } cases[] = {
        {"itself", 1, 1},
        {"its parent", 1, 0},
        {"its grandparent", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletions are counted per case, so entries from the case before must go.
        log_.clear();
        {
            // The block keeps these pointers from being used after frame() has deleted the nodes.
            RecordingNode* chain[] = {RecordingNode::create("root", &log_),
                                      RecordingNode::create("middle", &log_),
                                      RecordingNode::create("leaf", &log_)};
            chain[0]->addChild(chain[1]);
            chain[1]->addChild(chain[2]);
            // A node with a parent is refused for that alone: take it off first, so only
            // the cycle check stands in the way.
            if (chain[c.child]->getParent()) {
                // Only the "itself" case gets here, since the root has no parent. The extra
                // reference keeps the node alive through the removal; autorelease() then hands it
                // to the pool, so the count balances.
                chain[c.child]->retain();
                chain[c.child]->removeFromParent();
                chain[c.child]->autorelease();
            }
            chain[c.parent]->addChild(chain[c.child]);
            EXPECT_NE(chain[c.child]->getParent(), chain[c.parent]);
            // A refused add changes nothing: the leaf (index 2) still has no child, and the middle
            // node still has the leaf.
            EXPECT_EQ(chain[c.parent]->getChildrenCount(), c.parent == 2 ? 0u : 1u);
        }
        frame();  // the pool lets go: nothing holds a cycle, so every node goes
        // Nodes in a cycle would retain each other and never be deleted, leaving fewer than three
        // entries.
        EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                                [](const std::string& entry) {
                                    return entry.find(" deleted") != std::string::npos;
                                }),
                  3);
    }
}

TEST_F(NodeTest, HooksReachTheWholeSubtreeInOrder) {
    RecordingScene* scene = RecordingScene::create("scene", &log_);
    RecordingNode* parent = RecordingNode::create("parent", &log_);
    parent->addChild(RecordingNode::create("child", &log_));
    scene->addChild(parent);
    director()->runWithScene(scene);
    frame();
    // Each hook goes from parent to child, and the finish hooks start only once the whole subtree
    // has entered.
    EXPECT_EQ(log_, (HookLog{"scene enter", "parent enter", "child enter", "scene finish",
                             "parent finish", "child finish"}));
    log_.clear();

    // The pool let go during frame(), so the scene held the last reference and the parent is
    // deleted within this call. The pointer is dangling afterwards. Exit and cleanup each cover
    // the whole subtree before anything is deleted.
    parent->removeFromParent();
    EXPECT_EQ(log_, (HookLog{"parent exit", "child exit", "parent cleanup", "child cleanup",
                             "parent deleted", "child deleted"}));
}

TEST_F(NodeTest, AddingToARunningNodeEntersTheChild) {
    Node* scene = engine::Scene::create();
    director()->runWithScene(static_cast<engine::Scene*>(scene));
    frame();
    RecordingNode* late = RecordingNode::create("late", &log_);
    scene->addChild(late);
    // No frame() in between: addChild() itself runs both hooks when the parent is already running.
    EXPECT_TRUE(late->isRunning());
    EXPECT_EQ(log_, (HookLog{"late enter", "late finish"}));
}

// Removes a sibling and adds a new child from its onEnter.
class Meddler : public Node {
public:
    static Meddler* create() {
        auto* node = new Meddler();
        node->autorelease();
        return node;
    }
    // Runs while the scene is walking its children to enter them, so the list changes under that
    // walk: tag 2, still waiting for its turn, goes and tag 9 arrives.
    void onEnter() override {
        Node::onEnter();
        Node* parent = getParent();
        parent->removeChildByTag(2);
        parent->addChild(Node::create(), 0, 9);
    }
};

TEST_F(NodeTest, ChangingTheChildrenWhileEnteringIsSafe) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(Meddler::create(), 0, 1);
    scene->addChild(Node::create(), 0, 2);
    director()->runWithScene(scene);
    frame();
    EXPECT_EQ(tagsOf(scene), (std::vector<int>{1, 9}));
    // The newcomer must be running too, although it was not in the list when the walk began.
    for (Node* child : scene->getChildren()) EXPECT_TRUE(child->isRunning());
}

// Draws by appending its tag to a shared string.
class TagDrawer : public Node {
public:
    // The string is borrowed, so it must still exist whenever the node is drawn.
    static TagDrawer* create(std::string* out) {
        auto* node = new TagDrawer(out);
        node->autorelease();
        return node;
    }
    void draw(engine::Renderer&, const AffineTransform&) override {
        *out_ += std::to_string(getTag());
    }

private:
    explicit TagDrawer(std::string* out) : out_(out) {}
    std::string* out_;
};

TEST_F(NodeTest, VisitDrawsNegativeZFirstThenSelfThenTheRestAndSkipsInvisible) {
    std::string drawn;
    engine::Renderer renderer;
    TagDrawer* root = TagDrawer::create(&drawn);
    root->setTag(0);
    // Returns the new node so that it can be given children of its own or hidden.
    auto add = [&](Node* parent, int z, int tag) {
        TagDrawer* node = TagDrawer::create(&drawn);
        parent->addChild(node, z, tag);
        return node;
    };
    add(root, 1, 3);
    add(root, -2, 1);
    TagDrawer* hidden = add(root, -1, 2);
    add(hidden, 0, 7);
    add(root, 0, 4)->addChild(TagDrawer::create(&drawn), -1, 5);
    hidden->setVisible(false);
    root->visit(renderer, AffineTransform::identity());
    // Tag 1 (z -2) comes first, the hidden 2 takes its child 7 with it, then the root draws 0. The
    // same rule holds inside tag 4: its child 5 at z -1 comes before it. Tag 3 (z 1) is last,
    // giving 10543.
    EXPECT_EQ(drawn,
              "1054"
              "3");
}

TEST_F(NodeTest, CascadingParentsTintAndFadeTheirChildren) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(engine::Color3B(255, 0, 128));
    child->setOpacity(128);
    // Without cascading the parent's 128 has no effect on the child.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // Switched on after the values were set, so the switch itself has to take effect on existing
    // children.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 * 128 / 255 is 64.25, cut to 64. The child's own colour was never set and leaves the
    // parent's tint unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(255, 0, 128));
}

// ---- Transforms ----------------------------------------------------------------------

TEST(NodeTransform, AnchorScaleAndClockwiseRotationPlaceTheContent) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 300);
    // The anchor lies at (50, 25) in the content and sits on the position: 200 - 50 = 150 and 300
    // - 25 = 275.
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 275, 100, 50));

    node->setScale(2.0f);
    // Scaling keeps the anchor in place, so the corner moves out to 200 - 100 = 100 and 300 - 50 =
    // 250.
    EXPECT_EQ(node->getBoundingBox(), Rect(100, 250, 200, 100));

    node->setScale(1.0f);
    node->setRotation(90);  // clockwise: the right edge turns downwards
    // This point is 50 to the right of the anchor. With y pointing up, a clockwise quarter turn
    // puts it 50 below, at (200, 250).
    const Vec2 rightMiddle = node->getNodeToParentTransform().apply(Vec2(100, 25));
    EXPECT_NEAR(rightMiddle.x, 200, 1e-3);
    EXPECT_NEAR(rightMiddle.y, 250, 1e-3);
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(NodeTransform, IgnoredAnchorPlacesTheBottomLeftCorner) {
    Node* layer = Node::create();
    layer->setContentSize(Size(320, 480));
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setPosition(10, 20);
    // With the anchor in force the corner would be at (10 - 160, 20 - 240), that is (-150, -220).
    EXPECT_EQ(layer->getBoundingBox(), Rect(10, 20, 320, 480));
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(NodeTransform, WorldAndNodeSpaceRoundTripThroughANestedTree) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(30, -20);
    root->setRotation(30);
    // Unequal scales between two rotations skew the space, so the way back needs a true matrix
    // inverse; undoing angles and scales separately would not do.
    middle->setScale(1.5f, 0.5f);
    middle->setContentSize(Size(40, 40));
    middle->setAnchorPoint(Vec2(0.25f, 0.75f));
    middle->setPosition(5, 7);
    leaf->setRotation(-70);
    leaf->setPosition(11, 13);

    const Vec2 points[] = {Vec2(0, 0), Vec2(12.5f, -3), Vec2(-100, 250)};
    for (const Vec2& p : points) {
        const Vec2 world = leaf->convertToWorldSpace(p);
        const Vec2 back = leaf->convertToNodeSpace(world);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // The world transform is the chain of parent transforms.
    const Vec2 p(3, 4);
    // The innermost transform is applied first: leaf to middle, middle to root, root to world.
    const Vec2 chained = root->getNodeToParentTransform().apply(
        middle->getNodeToParentTransform().apply(leaf->getNodeToParentTransform().apply(p)));
    const Vec2 world = leaf->convertToWorldSpace(p);
    EXPECT_NEAR(world.x, chained.x, 1e-3);
    EXPECT_NEAR(world.y, chained.y, 1e-3);

    // A change high up reaches the leaf (no stale cached transform).
    root->setPosition(0, 0);
    // The conversions above have already used the old position. Moving the root from (30, -20) to
    // the origin shifts every world point by (-30, +20), whatever the rotations below.
    const Vec2 moved = leaf->convertToWorldSpace(p);
    EXPECT_NEAR(moved.x, world.x - 30, 1e-3);
    EXPECT_NEAR(moved.y, world.y + 20, 1e-3);
    engine::AutoreleasePool::getInstance()->clear();
}

}  // namespace
}  // namespace enginetest
