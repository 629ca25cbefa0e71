/*
 * Measures allocations while a thousand objects animate without pause, their legs chained through
 * completion actions. A warm-up of 120 frames comes first; then 300 frames are counted, in which
 * legs end, start, wait and get replaced, and the count must not move.
 */
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/AllocationCounter.h"
#include "tests/anim/AnimationFixture.h"

namespace {

using namespace engine;

/// Keeps every object busy: each leg's completion action starts the next, of a kind that changes
/// from leg to leg, some with a delay.
class Shuttles {
public:
    explicit Shuttles(std::vector<Transform*> objects)
        : objects_(std::move(objects)), legs_(objects_.size(), 0) {}

    void StartAll() {
        for (size_t i = 0; i < objects_.size(); ++i)
            Next(i);
    }

    void Next(size_t i) {
        Transform& t = *objects_[i];
        // Counted when a leg starts. The kind repeats after three legs and the side after two, so
        // the next leg of the same kind goes to the other side: leg 0 moves to x 1, leg 3 to x -1.
        const int leg = legs_[i]++;
        const float duration = 0.05f + 0.01f * static_cast<float>(i % 7);
        const float side = leg % 2 == 0 ? 1.0f : -1.0f;
        TweenHandle handle;
        switch (leg % 3) {
            case 0:
                handle = Tween::MoveTo(t, {side, 0, static_cast<float>(i)}, duration);
                break;
            case 1:
                handle = Tween::RotateTo(t, {0, 90.0f * side, 0}, duration).SetDelay(0.02f);
                break;
            default:
                handle = Tween::ScaleTo(t, glm::vec3(1.5f + 0.5f * side), duration);
                break;
        }
        // The action keeps a bare this, so the Shuttles must stay at its address while frames run.
        handle.OnComplete([this, i] { Next(i); });
    }

    int Legs() const {
        int total = 0;
        for (int legs : legs_)
            total += legs;
        return total;
    }

private:
    std::vector<Transform*> objects_;
    std::vector<int> legs_;
};

class AnimationAllocation : public anim_testing::AnimationFixture {};

TEST_F(AnimationAllocation, ASteadyStateFrameAllocatesNothing) {
    std::vector<Transform*> objects;
    for (int i = 0; i < 1000; ++i)
        objects.push_back(&Make("Hazard").GetTransform());
    Shuttles shuttles(objects);
    shuttles.StartAll();
    // A second animation of a kind already running, replacing it as it begins.
    Transform& replaced = *objects[0];
    Frames(120);  // storage grows to its working size

    const int legsBefore = shuttles.Legs();
    const long before = static_cast<long>(engine::AllocationCounter::Count());
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 10 == 0)
            Tween::MoveLocalTo(replaced, {0, static_cast<float>(frame), 0}, 0.03f);
        Frames(1);
    }
    // Read before the expectations, whose own bookkeeping could allocate and be counted.
    const long allocations = static_cast<long>(engine::AllocationCounter::Count()) - before;

    // Even the longest leg, 0.11 s plus a 0.02 s delay, takes roughly eight frames, which makes
    // about 37 legs per object here.
    EXPECT_GT(shuttles.Legs() - legsBefore, 10000) << "the legs really ran";
    EXPECT_EQ(allocations, 0);
}

}  // namespace
