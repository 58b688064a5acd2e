// RefPtr's reference counting (copy, move, reset, self-assignment, destruction) and the
// createAutoreleased factory path (init arguments, chosen initialisers, failed init).
#include <gtest/gtest.h>

#include <utility>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace {

using engine::AutoreleasePool;
using engine::RefPtr;

// Counts its destructions so a test can tell "released to zero" from "still alive".
class Counted : public engine::Ref {
public:
    explicit Counted(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Counted() override {
        if (destroyed_) ++*destroyed_;
    }

private:
    int* destroyed_;
};

class Derived : public Counted {
public:
    using Counted::Counted;
};

class RefPtrTest : public ::testing::Test {
protected:
    void TearDown() override {
        // What the test made by hand still holds its creator's reference.
        if (a_) a_->release();
        if (b_) b_->release();
    }
    // Lets go of the creator's reference to a_; the RefPtrs under test hold the rest.
    void dropCreatorsReference() {
        a_->release();
        a_ = nullptr;
    }

    int destroyed_ = 0;
    Counted* a_ = new Counted(&destroyed_);
    Counted* b_ = new Counted(&destroyed_);
};

TEST_F(RefPtrTest, HoldingRetainsAndDestructionReleases) {
    {
        RefPtr<Counted> held(a_);
        EXPECT_EQ(a_->getReferenceCount(), 2u);
        EXPECT_EQ(held.get(), a_);
        EXPECT_EQ(held, a_);
        EXPECT_TRUE(held);
    }
    EXPECT_EQ(a_->getReferenceCount(), 1u);
    EXPECT_EQ(destroyed_, 0);

    RefPtr<Counted> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, nullptr);
}

TEST_F(RefPtrTest, CopyRetainsMoveHandsOver) {
    RefPtr<Counted> first(a_);
    RefPtr<Counted> copy(first);
    EXPECT_EQ(a_->getReferenceCount(), 3u);

    RefPtr<Counted> moved(std::move(copy));
    EXPECT_EQ(a_->getReferenceCount(), 3u);
    EXPECT_EQ(copy.get(), nullptr);  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(moved.get(), a_);

    RefPtr<Counted> assigned;
    assigned = moved;
    EXPECT_EQ(a_->getReferenceCount(), 4u);
    assigned = std::move(moved);
    EXPECT_EQ(a_->getReferenceCount(), 3u);  // the reference assigned held went
    EXPECT_EQ(moved.get(), nullptr);         // NOLINT(bugprone-use-after-move)
}

TEST_F(RefPtrTest, AssigningReleasesWhatWasHeld) {
    RefPtr<Counted> held(a_);
    dropCreatorsReference();
    held = b_;
    EXPECT_EQ(destroyed_, 1);  // a's last reference was the RefPtr's
    EXPECT_EQ(b_->getReferenceCount(), 2u);

    RefPtr<Counted> other(b_);
    held = other;
    EXPECT_EQ(b_->getReferenceCount(), 3u);  // same object: one reference each
    held = nullptr;
    EXPECT_EQ(b_->getReferenceCount(), 2u);
}

TEST_F(RefPtrTest, ResetHoldsTheNewObjectAndReleasesTheOld) {
    RefPtr<Counted> held(a_);
    held.reset(b_);
    EXPECT_EQ(a_->getReferenceCount(), 1u);
    EXPECT_EQ(b_->getReferenceCount(), 2u);
    held.reset();
    EXPECT_EQ(held.get(), nullptr);
    EXPECT_EQ(b_->getReferenceCount(), 1u);
}

TEST_F(RefPtrTest, ResettingToTheHeldObjectKeepsItAlive) {
    RefPtr<Counted> held(a_);
    dropCreatorsReference();
    Counted* raw = held.get();
    held.reset(raw);  // retain first, then release: the count never reaches zero
    EXPECT_EQ(destroyed_, 0);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held = raw;
    EXPECT_EQ(destroyed_, 0);
}

TEST_F(RefPtrTest, SelfAssignmentChangesNothing) {
    RefPtr<Counted> held(a_);
    dropCreatorsReference();
    RefPtr<Counted>& alias = held;
    held = alias;
    EXPECT_EQ(destroyed_, 0);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held = std::move(alias);
    EXPECT_EQ(destroyed_, 0);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_TRUE(held);
}

TEST_F(RefPtrTest, DerivedConvertsToBaseWithTheSameCounting) {
    auto* derived = new Derived(&destroyed_);
    RefPtr<Derived> exact(derived);
    derived->release();
    RefPtr<Counted> base(exact);
    EXPECT_EQ(derived->getReferenceCount(), 2u);
    RefPtr<Counted> movedBase(std::move(exact));
    EXPECT_EQ(derived->getReferenceCount(), 2u);
    base.reset();
    movedBase.reset();
    EXPECT_EQ(destroyed_, 1);
}

// ---- createAutoreleased ----------------------------------------------------------------

int gMadeDestroyed = 0;

// Initialisers that succeed or fail on request, to see which one ran.
class Made : public engine::Ref {
    friend class engine::RefFactory;

public:
    ~Made() override { ++gMadeDestroyed; }

    bool init() {
        how = "init()";
        return true;
    }
    bool init(int value, bool succeed) {
        how = "init(int, bool)";
        number = value;
        return succeed;
    }
    bool initWithNumber(int value) {
        how = "initWithNumber";
        number = value;
        return value >= 0;
    }

    const char* how = "";
    int number = 0;

private:
    Made() = default;  // only the factory path builds one
};

class CreateAutoreleasedTest : public ::testing::Test {
protected:
    void SetUp() override {
        AutoreleasePool::getInstance()->clear();
        gMadeDestroyed = 0;
    }
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }
};

TEST_F(CreateAutoreleasedTest, ASuccessfulInitHandsTheObjectToThePool) {
    Made* made = engine::createAutoreleased<Made>();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->how, "init()");
    EXPECT_EQ(made->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(made));
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(gMadeDestroyed, 1);
}

TEST_F(CreateAutoreleasedTest, ArgumentsReachTheChosenInitialiser) {
    Made* byInit = engine::createAutoreleased<Made>(7, true);
    ASSERT_NE(byInit, nullptr);
    EXPECT_STREQ(byInit->how, "init(int, bool)");
    EXPECT_EQ(byInit->number, 7);

    Made* byMember = engine::createAutoreleased<Made>(&Made::initWithNumber, 3);
    ASSERT_NE(byMember, nullptr);
    EXPECT_STREQ(byMember->how, "initWithNumber");
    EXPECT_EQ(byMember->number, 3);

    Made* byLambda = engine::createAutoreleased<Made>([](Made& m) { return m.init(5, true); });
    ASSERT_NE(byLambda, nullptr);
    EXPECT_EQ(byLambda->number, 5);
}

TEST_F(CreateAutoreleasedTest, AFailedInitReturnsNullAndFreesTheObject) {
    EXPECT_EQ(engine::createAutoreleased<Made>(1, false), nullptr);
    EXPECT_EQ(engine::createAutoreleased<Made>(&Made::initWithNumber, -1), nullptr);
    EXPECT_EQ(gMadeDestroyed, 2);  // freed at once, not left in the pool
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
}

}  // namespace
