// Named notifications: member-function and callback observers, the object filter, and
// observers removed while a notification is being delivered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/NotificationCenter.h"
#include "engine/scene/Node.h"

namespace {

using engine::NotificationCenter;
using engine::Ref;

// Posts notifications through the process-wide centre and records who hears them: Listener
// collects the objects it is passed, and callbacks append to a string. Listeners bypass the
// autorelease pool, so the fixture owns the reference that make() returns and releases it after
// each test.
class Listener : public engine::Node {
public:
    static Listener* make() { return new Listener(); }
    void onNotice(Ref* object) { heard.push_back(object); }
    std::vector<Ref*> heard;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Observers go before the listeners are released, or the centre, which outlives the test,
        // could keep entries for deleted nodes.
        center->removeAllObservers(a);
        center->removeAllObservers(b);
        a->release();
        b->release();
    }
    NotificationCenter* center = NotificationCenter::getInstance();
    Listener* a = Listener::make();
    Listener* b = Listener::make();
};

TEST_F(NotificationCenterTest, ObserversHearTheirNameAndTheirObjectOnly) {
    const auto handler = static_cast<engine::NotificationHandler>(&Listener::onNotice);
    center->addObserver(a, handler, "event_come_to_foreground");
    center->addObserver(a, handler, "event_come_to_foreground");  // second one ignored
    center->addObserver(b, handler, "event_come_to_foreground", a);
    center->postNotification("event_come_to_foreground");
    center->postNotification("something_else");
    center->postNotification("event_come_to_foreground", a);
    // The post without an object reaches only a, as b filters on a; the last post reaches both.
    // One entry per post shows that the second registration was dropped.
    EXPECT_EQ(a->heard, (std::vector<Ref*>{nullptr, a}));
    EXPECT_EQ(b->heard, (std::vector<Ref*>{a}));

    center->removeObserver(a, "event_come_to_foreground");
    center->postNotification("event_come_to_foreground", a);
    EXPECT_EQ(a->heard.size(), 2u);
    // b heard the last post and went from one to two, while a stayed at two.
    EXPECT_EQ(b->heard.size(), 2u);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryHearsNothingMore) {
    std::string order;
    center->addObserver(a, "n", [&](Ref*) {
        order += "a";
        // a registered first and is called first, so b is removed while its turn is still to come.
        center->removeAllObservers(b);
        center->addObserver(a, "n2", [&](Ref*) { order += "late"; });
    });
    center->addObserver(b, "n", [&](Ref*) { order += "b"; });
    center->postNotification("n");
    EXPECT_EQ(order, "a");
    // Adding during delivery takes effect, but "n2" is never posted, so "late" stays out of the
    // string.
    EXPECT_TRUE(center->hasObserver(a, "n2"));
}

}  // namespace
