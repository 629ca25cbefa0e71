#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Easing.h"
#include "engine/anim/TweenHandle.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Transform;

/// Runs the value animations: moves, turns and scales of scene objects towards a target over a
/// duration of game time. Game code starts them through Tween; the frame loop advances them in its
/// Animate hook, right after the due timed sequences.
///
/// Timing: an animation started at game clock c, with delay d and duration D, begins (reads its start
/// value) in the first Animate whose clock has reached c + d, and ends in the first Animate whose clock
/// has reached c + d + D, the same frame in which a timed sequence that waited d + D from c resumes.
/// So an animation started in a frame step does not move in that frame; one of duration 0 ends in the
/// very next Animate. At its end the target value is set exactly (not the eased approximation), then
/// the completion action runs.
///
/// Kinds: world and local position are one kind, world and local rotation another, scale the third.
/// An object runs at most one animation of each kind: when an animation begins, it replaces the one of
/// its kind running on the same object, which stops where it is without its completion action (unless
/// it has reached its own end in this frame: then it completes first, and the new one starts from its
/// exact end value). Animations of different kinds run side by side. A delayed animation replaces
/// nothing until its delay is over. This way a leg started before the previous one has finished (a
/// fuse gliding into a new parent, a hazard whose pause is shorter than its leg) takes over from where
/// the object is instead of fighting the old leg for it.
///
/// An animation whose object is destroyed, or whose scene unloads, ends quietly: no completion action.
///
/// Storage is kept and reused: starting an animation reuses a free record, and a steady-state frame
/// allocates nothing.
class AnimationSystem final : public EngineSystem {
public:
    enum class Property : uint8_t {
        Position,       // world position
        LocalPosition,  // position relative to the parent
        Rotation,       // world rotation, to Euler angles, the shortest way
        LocalRotation,  // rotation relative to the parent, to Euler angles, the shortest way
        LocalScale,
    };

    /// `capacity` animations run before the storage first grows.
    explicit AnimationSystem(size_t capacity = 256);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    /// The system that Tween uses: the current engine context's; null when it has none.
    static AnimationSystem* Current();

    /// Starts animating `property` of `target` to `value` (a position, Euler angles in degrees, or a
    /// scale) over `duration` seconds of game time (a negative duration counts as 0).
    TweenHandle Start(Transform& target, Property property, glm::vec3 value, float duration);

    /// Advances every running animation to the frame's game clock.
    void Animate() override;
    /// Ends the animations of the unloading scene's objects, quietly.
    void SceneUnloading(Scene& scene) override;
    /// After a scene load: the table of animated objects gets an entry for every slot the object
    /// table has room for, so that animating a copy made in a frame allocates nothing.
    void EndFrame() override;

    bool IsRunning(TweenHandle handle) const;
    void Stop(TweenHandle handle);
    void SetDelay(TweenHandle handle, float seconds);
    void SetEase(TweenHandle handle, Easing easing);
    void SetOnComplete(TweenHandle handle, CompletionAction action);
    void SetLink(TweenHandle handle, const Component& component);

    /// Stops every animation of the object, without completion actions; returns how many there were.
    int StopAll(const Transform& target);
    /// Animations waiting for their delay or moving.
    int RunningCount() const { return running_; }
    int RunningCount(const Transform& target) const;

private:
    static constexpr int KindCount = 3;
    static constexpr uint32_t NoRecord = 0;

    struct Record {
        Ref<Transform> target;
        ObjectId link;  // slot 0: not linked
        CompletionAction onComplete;
        glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        double startClock = 0.0;
        uint64_t serial = 0;  // 0: a free record
        float delay = 0.0f;
        float duration = 0.0f;
        Property property = Property::Position;
        Easing easing = DefaultEasing;
        bool begun = false;
    };

    struct Pending {
        uint32_t index;
        uint64_t serial;
    };

    static int KindOf(Property property);
    Record* Find(TweenHandle handle);
    const Record* Find(TweenHandle handle) const;
    bool Alive(const Record& record) const;
    void Begin(uint32_t index, Transform& target, double clock);
    void Apply(const Record& record, Transform& target, float eased) const;
    /// Sets the exact end value, frees the record, then runs its completion action.
    void Finish(uint32_t index, Transform& target);
    void Free(uint32_t index);
    uint32_t& OwnerSlot(const Transform& target, int kind);

    std::vector<Record> records_;
    std::vector<uint32_t> free_;
    std::vector<Pending> pending_;                         // started, not begun, in start order
    std::vector<std::array<uint32_t, KindCount>> owners_;  // by the transform's object slot: record + 1
    int running_ = 0;
    bool sizeOwnersDue_ = true;  // a scene was loaded since owners_ last grew to the slot table
};

}  // namespace engine
