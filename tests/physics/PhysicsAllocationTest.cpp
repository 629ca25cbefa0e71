/*
 * Checks that a physics step stops allocating once its buffers have grown. Bullet's requests pass
 * through a counting hook, the rest through the engine's shared counter, and the two are added up.
 * A test builds a busy scene, runs warm-up frames, reads the total, runs 300 more frames and
 * expects no difference. Entry counters on the balls show whether contact pairs began meanwhile.
 */
#include "engine/physics/PhysicsSystem.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include "engine/core/AllocationCounter.h"
#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

// Bullet allocates through an allocator of its own, beside operator new (which the shared counter sees).
long bulletAllocations = 0;

// Use it as a difference between two readings: setup and earlier tests have already raised the
// total.
long AllocationCount() {
    return static_cast<long>(engine::AllocationCounter::Count()) + bulletAllocations;
}

// Counts requests and not releases, so a block freed and taken again within one step still shows
// up.
void* CountedBulletAlloc(size_t size) {
    ++bulletAllocations;
    return std::malloc(size);
}

void CountedBulletFree(void* memory) {
    std::free(memory);
}

}  // namespace

namespace engine {
namespace {

using testing_support::PhysicsFixture;

// Counts entries without keeping anything.
class EntryCounter : public Component {
public:
    int entries = 0;

protected:
    void OnTriggerEntry(Collider&) override { ++entries; }
    void OnCollisionEntry(const Collision&) override { ++entries; }
};

class PhysicsAllocationTest : public PhysicsFixture {
protected:
    // The fixture's engine and physics system exist before SetUp runs, so Bullet may already hold
    // blocks from its default allocator, which also rests on malloc and free. The hooks are global
    // and stay set after the test.
    void SetUp() override { btAlignedAllocSetCustom(CountedBulletAlloc, CountedBulletFree); }
};

TEST_F(PhysicsAllocationTest, ASteadyPhysicsStepAllocatesNothing) {
    Floor();
    std::vector<EntryCounter*> counters;
    for (int i = 0; i < 20; ++i) {
        // Five columns from x = -2 to 2, with 6 units between balls of one column: ball 0 starts
        // at y = 0.5, ball 19 at 23.3.
        SphereCollider& ball =
            Sphere("Ball", {static_cast<float>(i % 5) - 2.0f, 0.5f + 1.2f * i, 0.0f}, 0.4f);
        ball.Owner().AddComponent<Rigidbody>();
        counters.push_back(&ball.Owner().AddComponent<EntryCounter>());
    }
    // A pusher that keeps moving through the pile, a trigger volume moved to and fro over the balls, a
    // static collider moved by code, and queries every frame.
    SceneObject& pusher = Make("Pusher", {-6.0f, 0.5f, 0.0f});
    pusher.AddComponent<BoxCollider>();
    Rigidbody& drive = pusher.AddComponent<Rigidbody>();
    drive.isKinematic = true;
    BoxCollider& volume = Box("Volume", {0.0f, 0.5f, 0.0f}, {3.0f, 1.0f, 3.0f});
    volume.isTrigger = true;
    BoxCollider& moved = Box("Moved", {0.0f, 0.5f, 6.0f}, {1.0f, 1.0f, 1.0f});
    std::vector<Collider*> found;
    // More than the scene's 24 colliders, so the results fit without growing the vector.
    found.reserve(64);
    auto frame = [&](int i) {
        const float t = static_cast<float>(i);
        drive.MovePosition({-6.0f + 4.0f * std::sin(t * 0.02f), 0.5f, 0.0f});
        volume.GetTransform().SetPosition({6.0f * std::sin(t * 0.05f), 0.5f, 0.0f});
        moved.GetTransform().SetPosition({std::sin(t * 0.05f), 0.5f, 6.0f});
        RaycastHit hit;
        Physics::Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit);
        Physics::OverlapSphere({0.0f, 0.5f, 0.0f}, 2.0f, found);
        engine.Frame(frameTime);
    };
    for (int i = 0; i < 600; ++i)
        frame(i);  // warm-up: buffers and Bullet's pools reach their size

    auto entries = [&] {
        int sum = 0;
        for (EntryCounter* counter : counters)
            sum += counter->entries;
        return sum;
    };
    const int entriesBefore = entries();
    const long before = AllocationCount();
    // The index runs on from 600, so the sine paths continue without a jump.
    for (int i = 600; i < 900; ++i)
        frame(i);
    EXPECT_EQ(AllocationCount() - before, 0);
    // Without new entries, a count of zero would prove only that a quiet scene allocates nothing.
    EXPECT_GT(entries(), entriesBefore) << "pairs kept beginning and ending during the count";
}

TEST_F(PhysicsAllocationTest, ScalingABoxAndASphereOfTheirOwnEveryStepAllocatesNothing) {
    Floor();
    BoxCollider& volume = Box("Volume", {0.0f, 0.5f, 0.0f}, {3.0f, 1.0f, 3.0f});
    volume.isTrigger = true;
    SphereCollider& ball = Sphere("Ball", {0.0f, 0.4f, 0.0f}, 0.4f);
    ball.Owner().AddComponent<Rigidbody>();
    EntryCounter& counter = ball.Owner().AddComponent<EntryCounter>();
    SphereCollider& post = Sphere("Post", {4.0f, 0.5f, 0.0f}, 0.5f);
    auto frame = [&](int i) {
        // Swings between 0.9 and 1.1 in about 63 frames, so the warm-up covers nearly two full
        // swings. Even at 0.9 the volume spans y = 0.05 to 0.95 and still overlaps the ball.
        const float grow = 1.0f + 0.1f * std::sin(static_cast<float>(i) * 0.1f);
        volume.GetTransform().SetLocalScale(glm::vec3(grow));
        post.GetTransform().SetLocalScale(glm::vec3(grow));
        engine.Frame(frameTime);
    };
    for (int i = 0; i < 120; ++i)
        frame(i);
    const int entriesBefore = counter.entries;
    const long before = AllocationCount();
    for (int i = 120; i < 420; ++i)
        frame(i);
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_EQ(entriesBefore, 2) << "the floor and the volume";
    EXPECT_EQ(counter.entries, entriesBefore) << "a new size is not a new entry";
}

}  // namespace
}  // namespace engine
