/*
 * The tests check that destroyed scene objects and freed memory blocks are reused without old
 * state or old references showing through. RecyclingTest builds a three-object template, and the
 * tests copy it into the active scene, run frames and destroy the copies, watching spare counts,
 * live counts, allocation counts and the log. Room is reserved first, since the scene's spare
 * objects and BlockPool's free blocks are what later copies draw on. The last test exercises
 * BlockPool directly.
 */
#include <string>
#include <vector>

#include "engine/core/AllocationCounter.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

struct Spark : Component {
    float heat = 0.0f;
    std::vector<std::string>* journal = nullptr;
    // Describing heat is what lets Instantiate carry its value from the template to a copy.
    static void Describe(TypeBuilder<Spark>& type) { type.Field("heat", &Spark::heat); }

protected:
    void Start() override { StartSequence(Fade()); }
    void Update() override { heat -= 0.1f; }
    // Each started copy has a suspended sequence for 0.05 s, so the tests cover recycling of
    // sequences along with that of components.
    Sequence Fade() {
        co_await Wait(0.05f);
        heat = 0.0f;
    }
};

// The template is a root with two children, "Core" at index 0 and "Shard" at index 1, each with
// one Spark. One copy therefore costs three scene objects, three transforms and three components.
class RecyclingTest : public EngineFixture {
protected:
    Scene templates{"Templates", -1, Scene::Kind::Templates};
    SceneObject* blast = nullptr;

    void SetUp() override {
        TypeRegistry::Register<Spark>("RecyclingSpark");
        blast = &templates.CreateObject("Blast");
        blast->AddComponent<Spark>().heat = 3.0f;
        for (const char* name : {"Core", "Shard"}) {
            SceneObject& child = templates.CreateObject(name, &blast->GetTransform());
            child.SetTag("Effect");
            child.AddComponent<Spark>().heat = 1.0f;
        }
    }
};

TEST_F(RecyclingTest, ACopyMadeFromSpareObjectsIsNewAndReferencesToTheOldOneFindNothing) {
    scene().ReserveObjects(6);
    SceneObject& first = Instantiate(*blast);
    // The position, the inactive child and the tag are marks left on the first copy. The second
    // copy, made from the same spare objects, must show none of them.
    first.GetTransform().SetPosition({5, 0, 0});
    first.GetTransform().Child(0).Owner().SetActive(false);
    first.SetTag("Gone");
    Ref<SceneObject> old(first);
    Ref<Transform> oldChild(first.GetTransform().Child(1));
    Ref<Component> oldSpark(*first.GetComponent<Spark>());
    const uint32_t live = Object::LiveCount();
    Frames(1);
    Destroy(first);
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldChild);
    EXPECT_FALSE(oldSpark);
    // Three scene objects with a transform each make 3 * 2, and the three Sparks are the last 3,
    // so nine fewer remain.
    EXPECT_EQ(Object::LiveCount(), live - 3 * 2 - 3) << "objects, transforms and components all went";
    EXPECT_EQ(scene().SpareObjects(), 6u);

    SceneObject& second = Instantiate(*blast);
    // Six were reserved, the first copy took three and gave them back, and the second takes three
    // again: 6 - 3 = 3.
    EXPECT_EQ(scene().SpareObjects(), 3u);
    EXPECT_FALSE(old) << "the id of a reused object is new";
    EXPECT_EQ(second.Tag(), "Untagged");
    EXPECT_EQ(second.GetTransform().Position(), glm::vec3(0, 0, 0));
    ASSERT_EQ(second.GetTransform().ChildCount(), 2u);
    EXPECT_TRUE(second.GetTransform().Child(0).Owner().ActiveInHierarchy());
    EXPECT_EQ(second.GetTransform().Child(0).Owner().Tag(), "Effect");
    EXPECT_EQ(second.Components().size(), 1u);
    // No frame has run since the copy was made, so heat is still the template's 3.0 and not a
    // cooled value from the old Spark.
    EXPECT_EQ(second.GetComponent<Spark>()->heat, 3.0f);
    EXPECT_EQ(scene().FindPath("Blast/Shard"), &second.GetTransform().Child(1).Owner());
}

TEST_F(RecyclingTest, CopiesMadeAndDestroyedInARunningSceneAllocateNothingOnceReserved) {
    // Eight copies of three objects are alive at once, so 24 objects and 24 Spark blocks cover the
    // peak of a cycle.
    scene().ReserveObjects(3 * 8);
    BlockPool::Reserve(sizeof(Spark), 3 * 8);
    BlockPool::ReserveEach(512, 16);
    std::vector<Ref<SceneObject>> live;
    live.reserve(8);
    auto cycle = [&] {
        for (int i = 0; i < 8; ++i)
            live.emplace_back(&Instantiate(*blast, {static_cast<float>(i), 0, 0}, glm::quat(1, 0, 0, 0)));
        // Six frames of 1/60 s make 0.1 s, well past the 0.05 s that Fade waits.
        Frames(6);  // started, stepped, their sequences ended
        for (Ref<SceneObject>& copy : live)
            Destroy(*copy);
        Frames(1);
        // Clearing keeps the vector's capacity, so the test's own list does not allocate in the
        // measured rounds.
        live.clear();
    };
    cycle();  // the engine's own lists find their size
    LogCapture log;
    // Read after the warm-up cycle and after the log capture is set up, so neither counts toward
    // the difference.
    uint64_t before = AllocationCounter::Count();
    for (int round = 0; round < 5; ++round)
        cycle();
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_TRUE(log.Lines().empty());
}

/// Makes copies of a template in its frame steps, from the frame it is armed.
struct Copier : Component {
    Ref<SceneObject> original;
    int copies = 0;

protected:
    void Update() override {
        // Counts down to zero, so the copier disarms itself until a test sets copies again.
        for (; copies > 0; --copies)
            Instantiate(*original);
    }
};

TEST_F(RecyclingTest, RunningOutOfTheReserveGrowsAndSaysSoOnceWhenTheSceneRuns) {
    scene().ReserveObjects(7);
    Copier& copier = Make("Copier").AddComponent<Copier>();
    copier.original = blast;
    // Three copies need nine objects against the seven reserved, yet an overrun in the first frame
    // is not reported.
    copier.copies = 3;  // the first frame's start-up may use more than was reserved
    LogCapture log;
    Frames(1);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(scene().Objects().size(), 1u + 9u);

    // Room for three is again less than the nine objects the next copies need, and this time the
    // scene is already running, so the overrun is reported.
    scene().ReserveObjects(3);
    copier.copies = 3;
    Frames(2);
    EXPECT_EQ(scene().Objects().size(), 1u + 18u);
    copier.copies = 2;
    Frames(1);
    // Six more objects were made after the reported overrun, and the log still holds a single
    // line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Engine: scene 'Untitled' made more objects than it had room reserved for");
}

TEST(BlockPool, ReleasedBlocksAreHandedOutAgainAndAReserveLeavesThemFree) {
    constexpr size_t Size = 1000;  // a size class nothing else here uses
    BlockPool::Reserve(Size, 4);
    ASSERT_GE(BlockPool::FreeBlocks(Size), 4u);
    // The pool is shared by the whole process and may hold more than the four just reserved, so
    // later counts are compared with this reading.
    size_t free = BlockPool::FreeBlocks(Size);
    void* a = BlockPool::Allocate(Size);
    // Size - 4 is 996 bytes, which falls in the same class as 1000, so it lowers the same free
    // count.
    void* b = BlockPool::Allocate(Size - 4);  // the same class
    EXPECT_NE(a, b);
    EXPECT_EQ(BlockPool::FreeBlocks(Size), free - 2);
    BlockPool::Release(b, Size - 4);
    EXPECT_EQ(BlockPool::Allocate(Size), b) << "the last released block goes out first";
    BlockPool::Release(a, Size);
    // The second time, b was handed out for a request of Size, so it goes back with Size and not
    // with Size - 4.
    BlockPool::Release(b, Size);
    EXPECT_EQ(BlockPool::FreeBlocks(Size), free);
    void* large = BlockPool::Allocate(BlockPool::LargestBlock + 1);  // from the heap
    BlockPool::Release(large, BlockPool::LargestBlock + 1);
}

}  // namespace
