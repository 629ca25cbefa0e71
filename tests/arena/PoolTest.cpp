/*
 * Exercises a pool that makes its items up front from a template object, lends them out and takes
 * them back through the item's own return call. The fixture registers the component types and
 * builds the template, and each test makes a pool of the size it needs. Resets and callbacks write
 * to one journal, so their order and the item's active state can be compared as text.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "game/GameRegistry.h"
#include "game/arena/Pool.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlmExpect.h"

namespace {

using namespace engine;
using namespace game;

/// A pooled item that notes its resets (with its object's active flag at that moment) and returns itself
/// on request.
class TestItem : public PooledItem {
public:
    // The pool makes the items from the template, so a static reaches them all without handing the
    // pointer to each copy. While it is null, resets are counted but not noted.
    static inline std::vector<std::string>* journal = nullptr;
    // Goes up in Reset, so it counts returns and not hand-outs.
    int uses = 0;

    void Return() { DestroyPooled(); }

protected:
    void Reset() override {
        ++uses;
        if (journal != nullptr)
            journal->push_back(std::string("Reset:") + (Owner().ActiveSelf() ? "active" : "inactive"));
    }
};

class PoolTest : public testing_support::EngineFixture {
protected:
    PoolTest() {
        RegisterEngineTypes();
        game::RegisterGameTypes();
        // TestItem is local to this file, so the two calls above cannot register it.
        TypeRegistry::Register<TestItem>("TestItem");
        original = &templates.CreateObject("Line");
        // The template stands off the origin, so an item that kept this place would fail the check
        // that items come out at zero.
        original->GetTransform().SetPosition({5.0f, 1.0f, 2.0f});
        original->AddComponent<TestItem>();
        TestItem::journal = &journal;
    }
    // The journal dies with the fixture but the static pointer does not; a later reset would write
    // to a destroyed vector.
    ~PoolTest() override { TestItem::journal = nullptr; }

    Scene templates{"T", -1, Scene::Kind::Templates};
    SceneObject* original = nullptr;
    std::vector<std::string> journal;
};

TEST_F(PoolTest, HandsOutEveryItemThenCountsTheMisses) {
    Pool<TestItem> pool(*original, 20);
    ASSERT_NE(pool.Holder(), nullptr);
    EXPECT_EQ(pool.Holder()->Name(), "Pool (TestItem)");
    EXPECT_EQ(pool.Holder()->GetTransform().ChildCount(), 20u);
    std::vector<TestItem*> out;
    for (int i = 0; i < 20; ++i) {
        TestItem* item = nullptr;
        ASSERT_TRUE(pool.TryInstantiate(item, {1.0f, 2.0f, 3.0f}, Mathf::AngleAxis(90.0f, {0, 1, 0})));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->Owner().ActiveSelf());
        testing_support::ExpectNear(item->GetTransform().Position(), {1.0f, 2.0f, 3.0f});
        out.push_back(item);
    }
    // Starts as a live item, so the first miss shows that a failed request overwrites the caller's
    // pointer with null.
    TestItem* missing = out[0];
    for (int miss = 1; miss <= 3; ++miss) {
        EXPECT_FALSE(pool.TryInstantiate(missing));
        EXPECT_EQ(missing, nullptr);
        EXPECT_EQ(pool.numTimesUnavailableWhenRequested, miss);
        EXPECT_FALSE(pool.IsAvailable());
    }
    out[7]->Return();
    TestItem* again = nullptr;
    // The other 19 items are still out, so only the one just returned can be given.
    ASSERT_TRUE(pool.TryInstantiate(again));
    EXPECT_EQ(again, out[7]);
}

TEST_F(PoolTest, FirstInFirstOutInTheOrderTheyCameBack) {
    Pool<TestItem> pool(*original, 2);
    TestItem* a = nullptr;
    TestItem* b = nullptr;
    ASSERT_TRUE(pool.TryInstantiate(a));
    ASSERT_TRUE(pool.TryInstantiate(b));
    EXPECT_NE(a, b);
    // Both come back in the reverse of the order they were lent: a stack would now give a first, a
    // queue gives b.
    b->Return();
    a->Return();
    TestItem* next = nullptr;
    ASSERT_TRUE(pool.TryInstantiate(next));
    EXPECT_EQ(next, b);
    ASSERT_TRUE(pool.TryInstantiate(next));
    EXPECT_EQ(next, a);
}

TEST_F(PoolTest, ItemsStartReadyAndInactiveAndComeOutAtTheOrigin) {
    Pool<TestItem> pool(*original, 3);
    Transform& holder = pool.Holder()->GetTransform();
    for (size_t i = 0; i < holder.ChildCount(); ++i)
        EXPECT_FALSE(holder.Child(i).Owner().ActiveSelf());
    TestItem* item = nullptr;
    ASSERT_TRUE(pool.TryInstantiate(item));
    testing_support::ExpectNear(item->GetTransform().Position(), glm::vec3(0.0f));
    // The quaternion takes w first, so (1, 0, 0, 0) is no rotation.
    EXPECT_NEAR(Mathf::Angle(item->GetTransform().Rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(PoolTest, ResetRunsWhileTheItemIsActiveAndBeforeItIsQueued) {
    Pool<TestItem> pool(*original, 1);
    TestItem* item = nullptr;
    ASSERT_TRUE(pool.TryInstantiate(item));
    item->SubscribeOnDestroy([this](PooledItem& returned) {
        journal.push_back(std::string("Callback:") + (returned.Owner().ActiveSelf() ? "active" : "inactive"));
    });
    item->Return();
    // Reset sees the item still active; by the time the callback runs it has been switched off.
    // One return makes one reset.
    EXPECT_EQ(journal, (std::vector<std::string>{"Reset:active", "Callback:inactive"}));
    EXPECT_TRUE(pool.IsAvailable());
    EXPECT_EQ(item->uses, 1);
}

TEST_F(PoolTest, AnEmptyPoolStillHasItsHolder) {
    Pool<TestItem> pool(*original, 0);
    ASSERT_NE(pool.Holder(), nullptr);
    TestItem* item = nullptr;
    EXPECT_FALSE(pool.TryInstantiate(item));
    EXPECT_EQ(pool.numTimesUnavailableWhenRequested, 1);
}

TEST_F(PoolTest, AnItemOutlivingItsPoolIsOnlyResetAndDeactivated) {
    TestItem* item = nullptr;
    {
        Pool<TestItem> pool(*original, 1);
        ASSERT_TRUE(pool.TryInstantiate(item));
    }
    // The pool is already destroyed here, so the return may not reach into its queue.
    item->Return();
    EXPECT_FALSE(item->Owner().ActiveSelf());
    EXPECT_EQ(item->uses, 1);
}

TEST_F(PoolTest, AnUnsubscribedCallbackIsNotCalled) {
    Pool<TestItem> pool(*original, 1);
    TestItem* item = nullptr;
    ASSERT_TRUE(pool.TryInstantiate(item));
    int calls = 0;
    const PooledItem::Subscription id = item->SubscribeOnDestroy([&calls](PooledItem&) { ++calls; });
    // Takes away this callback alone: the item must still find its way back to the pool, as the
    // last check shows.
    item->UnsubscribeOnDestroy(id);
    item->Return();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(pool.IsAvailable());
}

}  // namespace
