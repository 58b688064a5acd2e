// Listener table and main-thread delivery: ordering, duplicates, changes during
// delivery, table clean-up, and the process-wide EventMan.
#include "runtime/Event.h"
#include "runtime/EventDispatcher.h"
#include "runtime/EventMan.h"
#include "runtime/Thread.h"
#include "support/ProgramCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks the listener table and direct delivery on the calling thread. Listeners append their
// names to one log, so a test compares the log with the order it expects after one or more
// dispatches. A registration is the combination of type, listener, handler and priority, and
// delivery works on the set that existed when the event was dispatched. The last test leaves the
// fixture aside and runs in a child process, because it needs a state in which no main thread was
// ever recorded.
const char* const kType = "kEventTypeTest";

// Listeners append their name to one shared log, so the call order is visible.
class NamedListener : public EventListener {
public:
    // Keeps a reference to the log, so the log must outlive the listener; the tests get this from
    // the fixture's member.
    NamedListener(std::string name, std::vector<std::string>& log)
        : name(std::move(name)), log(log) {}
    void onEvent(Event*) { log.push_back(name); }
    // A second handler with a distinguishable entry, for telling which member function was called
    // on the same object.
    void onOther(Event*) { log.push_back(name + "/other"); }

    std::string name;
    std::vector<std::string>& log;
};

class EventDispatcherTest : public ::testing::Test {
protected:
    // Makes the test thread the main thread, so dispatchEvent delivers before it returns and the
    // log can be read right away.
    void SetUp() override { Thread::recordMainThreadId(); }

    void add(NamedListener& listener, int priority,
             EventHandler handler = eventHandler(&NamedListener::onEvent)) {
        dispatcher.addEventListener(kType, &listener, handler, priority);
    }
    // Uses a new event each time, so a target set by an earlier delivery cannot carry over.
    void dispatch() {
        Event event(kType);
        dispatcher.dispatchEvent(&event);
    }

    EventDispatcher dispatcher;
    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, HigherPriorityFirstThenAscendingListenerAddress) {
    // Array elements have ascending addresses, which makes the expected order of two listeners
    // with equal priority predictable. Separate local variables would give no such guarantee.
    NamedListener pair[2] = {{"low-address", log}, {"high-address", log}};
    NamedListener top("p10", log), bottom("p-5", log);
    // Added out of order on purpose, with the higher address before the lower one, so insertion
    // order cannot produce the expected log.
    add(bottom, -5);
    add(pair[1], 0);
    add(top, 10);
    add(pair[0], 0);
    dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"p10", "low-address", "high-address", "p-5"}));
}

TEST_F(EventDispatcherTest, OneListenersHandlersRunInTheOrderTheyWereAdded) {
    NamedListener listener("a", log);
    // onOther is added first and must run first: address order applies between listeners, not
    // between the handlers of one listener.
    add(listener, 0, eventHandler(&NamedListener::onOther));
    add(listener, 0, eventHandler(&NamedListener::onEvent));
    dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a/other", "a"}));
}

TEST_F(EventDispatcherTest, SamePairTwiceAtOnePriorityIsOneRegistrationAtTwoPrioritiesTwo) {
    NamedListener listener("a", log);
    add(listener, 3);
    // An exact repeat is absorbed, so one dispatch logs one entry. At priority 4 the same pair
    // counts as a new registration and the next dispatch logs two.
    add(listener, 3);
    dispatch();
    EXPECT_EQ(log.size(), 1u);

    log.clear();
    add(listener, 4);
    dispatch();
    EXPECT_EQ(log.size(), 2u);
}

// The adder runs at priority 0 and registers a listener at -1, a level that is still to come in
// the same delivery. The empty log after the first dispatch shows that delivery does not pick up
// later additions.
TEST_F(EventDispatcherTest, ListenerAddedDuringDeliverySeesOnlyTheNextEvent) {
    NamedListener late("late", log);
    struct Adder : EventListener {
        EventDispatcher* dispatcher = nullptr;
        NamedListener* late = nullptr;
        void onEvent(Event*) {
            dispatcher->addEventListener(kType, late, eventHandler(&NamedListener::onEvent), -1);
        }
    } adder;
    adder.dispatcher = &dispatcher;
    adder.late = &late;
    dispatcher.addEventListener(kType, &adder, eventHandler(&Adder::onEvent), 0);

    dispatch();
    EXPECT_TRUE(log.empty());
    // The adder registers the same listener again during this dispatch, but the log still has one
    // entry: the repeat is a duplicate, and it would not be called for this event anyway.
    dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

// The remover runs at 0, before the listener at -1 that it removes, and that listener is still
// called. A handler therefore must not destroy a listener it has just removed while the event is
// being delivered.
TEST_F(EventDispatcherTest, ListenerRemovedDuringDeliveryIsStillCalledForThatEvent) {
    NamedListener later("later", log);
    struct Remover : EventListener {
        EventDispatcher* dispatcher = nullptr;
        NamedListener* later = nullptr;
        void onEvent(Event*) {
            dispatcher->removeEventListener(kType, later, eventHandler(&NamedListener::onEvent),
                                            -1);
        }
    } remover;
    remover.dispatcher = &dispatcher;
    remover.later = &later;
    dispatcher.addEventListener(kType, &remover, eventHandler(&Remover::onEvent), 0);
    add(later, -1);

    dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"later"}));
    dispatch();
    // Still 1 after the second dispatch: the removal took effect for that event.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventDispatcherTest, RemovingTheLastListenerLeavesNoEntryForTheType) {
    NamedListener listener("a", log);
    add(listener, 0);
    add(listener, 7);
    dispatcher.removeEventListener(kType, &listener, eventHandler(&NamedListener::onEvent), 0);
    EXPECT_TRUE(dispatcher.hasEventListener(kType));
    // The table maps type to priority to registrations. The emptied priority level is erased and
    // not kept as an empty entry, while the type stays because level 7 is in use.
    EXPECT_EQ(dispatcher.getListenerTable().at(kType).count(0), 0u);
    dispatcher.removeEventListener(kType, &listener, eventHandler(&NamedListener::onEvent), 7);
    EXPECT_FALSE(dispatcher.hasEventListener(kType));
    EXPECT_TRUE(dispatcher.getListenerTable().empty());
    dispatch();
    EXPECT_TRUE(log.empty());
}

// Each removal differs from the real registration in one part: type, priority, listener, then
// handler. All four parts have to match before anything is removed.
TEST_F(EventDispatcherTest, RemovingAnUnknownRegistrationChangesNothing) {
    NamedListener listener("a", log), stranger("b", log);
    add(listener, 0);
    dispatcher.removeEventListener("kEventTypeOther", &listener,
                                   eventHandler(&NamedListener::onEvent), 0);
    dispatcher.removeEventListener(kType, &listener, eventHandler(&NamedListener::onEvent), 1);
    dispatcher.removeEventListener(kType, &stranger, eventHandler(&NamedListener::onEvent), 0);
    dispatcher.removeEventListener(kType, &listener, eventHandler(&NamedListener::onOther), 0);
    dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EventDispatcherTest, RemoveAllForListenerDropsEveryTypeAndPriorityOfThatListenerOnly) {
    NamedListener gone("gone", log), kept("kept", log);
    add(gone, 0);
    add(gone, 5);
    add(kept, 5);
    dispatcher.addEventListener("kEventTypeOther", &gone, eventHandler(&NamedListener::onEvent), 0);
    dispatcher.removeAllForListener(&gone);
    EXPECT_FALSE(dispatcher.hasEventListener("kEventTypeOther"));
    // Priority 0 held only the removed listener and disappears; priority 5 remains because the
    // other listener is registered there too.
    EXPECT_EQ(dispatcher.getListenerTable().at(kType).size(), 1u);
    dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));

    dispatcher.removeAllListeners();
    EXPECT_TRUE(dispatcher.getListenerTable().empty());
}

TEST_F(EventDispatcherTest, TargetIsTheDeliveringDispatcherAndStaysNullWithoutListeners) {
    struct TargetProbe : EventListener {
        EventDispatcher* seen = nullptr;
        void onEvent(Event* event) { seen = event->target; }
    } probe;
    // Nobody listens for this type, so the dispatch must leave the event's target null.
    Event unheard("kEventTypeNobody");
    dispatcher.dispatchEvent(&unheard);
    EXPECT_EQ(unheard.target, nullptr);

    // The target is read inside the handler, which shows that it is set before the listener is
    // called and not afterwards.
    dispatcher.addEventListener(kType, &probe, eventHandler(&TargetProbe::onEvent), 0);
    Event event(kType);
    dispatcher.dispatchEvent(&event);
    EXPECT_EQ(probe.seen, &dispatcher);
}

TEST_F(EventDispatcherTest, EventManDispatchesAPlainEventOfTheGivenType) {
    struct TypeProbe : EventListener {
        std::string seenType;
        EventDispatcher* seenTarget = nullptr;
        void onEvent(Event* event) {
            seenType = event->type;
            seenTarget = event->target;
        }
    } probe;
    // The same object on each call, so registrations made through one pointer are seen through
    // another.
    EventMan* man = EventMan::getInstance();
    EXPECT_EQ(man, EventMan::getInstance());
    man->addEventListener("kSingleFileLoadEvent", &probe, eventHandler(&TypeProbe::onEvent), 0);
    man->dispatchEventWithType("kSingleFileLoadEvent");
    // EventMan outlives this test while the probe is on its stack; without the removal the table
    // would keep a dangling pointer.
    man->removeAllForListener(&probe);
    EXPECT_EQ(probe.seenType, "kSingleFileLoadEvent");
    EXPECT_EQ(probe.seenTarget, man);
}

// A listener whose EventListener base comes after another base with state of its own
// (as an engine node that also listens): its handler runs on the object itself, with
// its own fields, and its registration is found again for removal.
TEST_F(EventDispatcherTest, HandlerOfAListenerThatIsNotItsFirstBaseRunsOnThatObject) {
    // The virtual destructor and the field give this base a size, which pushes the EventListener
    // part away from the start of the object.
    struct Payload {
        virtual ~Payload() = default;
        long marker = 7;
    };
    struct NodeThatListens : Payload, EventListener {
        // Stores the object's true address at construction, so the handler can tell whether it was
        // called with a wrongly adjusted this pointer.
        NodeThatListens* self = this;
        int calls = 0;
        void onEvent(Event*) {
            EXPECT_EQ(self, this);
            EXPECT_EQ(marker, 7);
            ++calls;
        }
    } node;
    EventListener* asListener = &node;
    // A precondition of the test: if both addresses were equal, a missing pointer adjustment would
    // go unnoticed.
    ASSERT_NE(static_cast<void*>(asListener), static_cast<void*>(&node));
    dispatcher.addEventListener(kType, asListener, eventHandler(&NodeThatListens::onEvent), 0);
    dispatch();
    EXPECT_EQ(node.calls, 1);
    // Registered and removed through the base pointer, so the lookup must compare the same address
    // in both calls.
    dispatcher.removeEventListener(kType, asListener, eventHandler(&NodeThatListens::onEvent), 0);
    EXPECT_FALSE(dispatcher.hasEventListener(kType));
}

TEST(EventHandlerTest, EqualOnlyForTheSameMemberOfTheSameClass) {
    struct A : EventListener {
        void one(Event*) {}
        void two(Event*) {}
    };
    // Two separately built handlers for one member must be equal, since removal is given a newly
    // built handler to match.
    EXPECT_EQ(eventHandler(&A::one), eventHandler(&A::one));
    EXPECT_NE(eventHandler(&A::one), eventHandler(&A::two));
    // A default-constructed handler refers to no member and tests as false.
    EXPECT_FALSE(static_cast<bool>(EventHandler()));
    EXPECT_TRUE(static_cast<bool>(eventHandler(&A::one)));
}

// The game's own start-up never records a main thread; dispatching must then deliver
// on the caller rather than queue and wait for a drain that nobody runs. Checked in a
// fresh process, where no test has recorded the main thread yet: natively the program
// run again; under an emulator, which cannot run the program again from inside, a fork
// of this process, fresh too as ctest runs each case in a process of its own.
TEST(EventDispatcherStartupTest, DeliversDirectlyBeforeAnyMainThreadIsRecorded) {
    // "threadsafe" starts the test program again for the child, while "fast" only forks, so the
    // child then inherits whatever this process has already recorded.
    GTEST_FLAG_SET(death_test_style, support::underEmulator() ? "fast" : "threadsafe");
    // The child's exit code carries the result: 0 for one direct delivery, 1 for any other number
    // of log entries, 2 if a main thread was already recorded.
    EXPECT_EXIT(
        {
            if (Thread::hasMainThreadId()) {
                // A code of its own separates a wrong starting state from a failed delivery.
                std::exit(2);
            }
            std::vector<std::string> log;
            NamedListener listener("direct", log);
            EventDispatcher dispatcher;
            dispatcher.addEventListener(kType, &listener, eventHandler(&NamedListener::onEvent), 0);
            Event event(kType);
            dispatcher.dispatchEvent(&event);
            std::exit(log.size() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
