/*
 * Animates the position, rotation or scale of transforms toward an end value on the game clock.
 * Start fills a record, reusing a free one if it can, and queues it; Animate begins the queued
 * ones whose delay is over, then moves or finishes those that have begun. A handle is an index
 * with a serial, so it stops matching once its record is freed. The owner table names the begun
 * animation for each object slot and kind of value, which lets a new one replace the old.
 * Completion actions run inside Animate and may start or stop animations, so a record must be
 * looked up again after one.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/EngineContext.h"
#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Serials count across systems, so that a handle from an earlier system never names a record of a
// later one.
uint64_t nextSerial = 1;

}  // namespace

AnimationSystem::AnimationSystem(size_t capacity) {
    records_.reserve(capacity);
    free_.reserve(capacity);
    pending_.reserve(capacity);
    owners_.reserve(1024);
}

AnimationSystem::~AnimationSystem() = default;

AnimationSystem* AnimationSystem::Current() {
    EngineContext* context = EngineContext::Current();
    return context != nullptr ? context->Animations() : nullptr;
}

// World and local forms share a kind, so a local move replaces a world move of the same object.
int AnimationSystem::KindOf(Property property) {
    switch (property) {
        case Property::Position:
        case Property::LocalPosition:
            return 0;
        case Property::Rotation:
        case Property::LocalRotation:
            return 1;
        case Property::LocalScale:
            return 2;
    }
    return 0;
}

// The start value is not read here but when Animate begins the animation. Until then the caller
// can still set the delay, easing, link and action through the handle.
TweenHandle AnimationSystem::Start(Transform& target, Property property, glm::vec3 value, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
        ENGINE_ASSERT(index < records_.size() && records_[index].serial == 0, "a free record is not running");
    } else {
        index = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
        // Every record can be free at once; growing here keeps Free from ever allocating.
        free_.reserve(records_.capacity());
    }
    Record& record = records_[index];
    record.target = target;
    record.link = {};
    record.onComplete = nullptr;
    record.property = property;
    record.to = value;
    record.toRotation = KindOf(property) == 1 ? Mathf::EulerToQuat(value) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    record.startClock = Time::GameClock();
    record.serial = nextSerial++;
    record.delay = 0.0f;
    // A negative, infinite or NaN duration becomes 0, which finishes the animation in the frame it
    // begins.
    record.duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    record.easing = DefaultEasing;
    record.begun = false;
    pending_.push_back({index, record.serial});
    ++running_;
    return TweenHandle(index, record.serial);
}

// Serial 0 marks a free record, so a handle with serial 0 must be refused or it would match one. A
// reused record gets a new serial, and old handles then find nothing.
AnimationSystem::Record* AnimationSystem::Find(TweenHandle handle) {
    if (handle.Serial() == 0 || handle.Index() >= records_.size())
        return nullptr;
    Record& record = records_[handle.Index()];
    return record.serial == handle.Serial() ? &record : nullptr;
}

const AnimationSystem::Record* AnimationSystem::Find(TweenHandle handle) const {
    if (handle.Serial() == 0 || handle.Index() >= records_.size())
        return nullptr;
    const Record& record = records_[handle.Index()];
    return record.serial == handle.Serial() ? &record : nullptr;
}

bool AnimationSystem::IsRunning(TweenHandle handle) const {
    return Find(handle) != nullptr;
}

// The object stays where it is: neither the end value nor the completion action is applied. A
// pending entry is left in the queue and skipped later by its serial.
void AnimationSystem::Stop(TweenHandle handle) {
    if (Find(handle) != nullptr)
        Free(handle.Index());
}

// The delay counts from Start, not from this call. After the beginning it is ignored, as a new
// delay would shift the elapsed time and make the object jump.
void AnimationSystem::SetDelay(TweenHandle handle, float seconds) {
    Record* record = Find(handle);
    if (record == nullptr || record->begun)
        return;
    record->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

void AnimationSystem::SetEase(TweenHandle handle, Easing easing) {
    if (Record* record = Find(handle))
        record->easing = easing;
}

void AnimationSystem::SetOnComplete(TweenHandle handle, CompletionAction action) {
    if (Record* record = Find(handle))
        record->onComplete = std::move(action);
}

// Ties the animation to the component's life too: once the id no longer resolves, Animate drops
// the animation without its completion action.
void AnimationSystem::SetLink(TweenHandle handle, const Component& component) {
    if (Record* record = Find(handle))
        record->link = component.Id();
}

// Covers waiting animations as well as moving ones, of every kind, and returns how many it
// stopped.
int AnimationSystem::StopAll(const Transform& target) {
    int stopped = 0;
    for (uint32_t i = 0; i < records_.size(); ++i) {
        if (records_[i].serial != 0 && records_[i].target.Id() == target.Id()) {
            Free(i);
            ++stopped;
        }
    }
    return stopped;
}

int AnimationSystem::RunningCount(const Transform& target) const {
    int count = 0;
    for (const Record& record : records_) {
        if (record.serial != 0 && record.target.Id() == target.Id())
            ++count;
    }
    return count;
}

bool AnimationSystem::Alive(const Record& record) const {
    if (record.target.Get() == nullptr)
        return false;
    return record.link.slot == 0 || Object::Resolve(record.link) != nullptr;
}

// Grows at least twofold to keep growth rare: with 1024 entries, slot 1500 gives 2048 and slot
// 5000 gives 5001. The reference holds only until the next growth.
uint32_t& AnimationSystem::OwnerSlot(const Transform& target, int kind) {
    const size_t slot = target.Id().slot;
    if (slot >= owners_.size())
        owners_.resize(std::max(slot + 1, owners_.size() * 2), {});
    return owners_[slot][static_cast<size_t>(kind)];
}

void AnimationSystem::Free(uint32_t index) {
    ENGINE_ASSERT(index < records_.size() && running_ > 0, "only a running animation's record is freed");
    Record& record = records_[index];
    // Clear the owner entry by the object's slot even when the object is gone; a stale entry would
    // be harmless (Begin checks it) but clearing keeps it exact.
    const ObjectId id = record.target.Id();
    if (id.slot < owners_.size()) {
        uint32_t& owner = owners_[id.slot][static_cast<size_t>(KindOf(record.property))];
        // Clears only this record's own claim: an animation that never began has none, and a new
        // object in the same slot may have made another. The claim is the index plus one, so
        // record 3 is written as 4.
        if (owner == index + 1)
            owner = NoRecord;
    }
    record.serial = 0;
    record.begun = false;
    record.target = nullptr;
    record.onComplete = nullptr;
    ENGINE_ASSERT(free_.size() < free_.capacity(),
                  "the free list has room for every record: freeing never allocates");
    free_.push_back(index);
    --running_;
}

void AnimationSystem::Begin(uint32_t index, Transform& target, double clock) {
    // Copied, since Finish below may run an action that grows records_ or reuses this record.
    const uint64_t serial = records_[index].serial;
    const int kind = KindOf(records_[index].property);
    const uint32_t owner = OwnerSlot(target, kind);
    if (owner != NoRecord && owner - 1 != index) {
        const uint32_t old = owner - 1;
        const Record& previous = records_[old];
        if (previous.serial != 0 && previous.begun && previous.target.Id() == target.Id() &&
            KindOf(previous.property) == kind) {
            // A predecessor that is due still gets its end value and action; one cut short is
            // dropped without either. Started at 1.0 with delay 0.5 and duration 2.0, it finishes
            // at clock 3.5 but is dropped at 3.0.
            if (clock - previous.startClock - previous.delay + Time::ClockTolerance >= previous.duration) {
                Finish(old, target);
            } else {
                Free(old);
            }
        }
    }
    // A completion action that just ran may have stopped this animation or destroyed its object.
    Record& record = records_[index];
    if (record.serial != serial)
        return;
    Transform* live = record.target.Get();
    if (live == nullptr) {
        Free(index);
        return;
    }
    switch (record.property) {
        case Property::Position:
            record.from = live->Position();
            break;
        case Property::LocalPosition:
            record.from = live->LocalPosition();
            break;
        case Property::Rotation:
            record.fromRotation = live->Rotation();
            break;
        case Property::LocalRotation:
            record.fromRotation = live->LocalRotation();
            break;
        case Property::LocalScale:
            record.from = live->LocalScale();
            break;
    }
    record.begun = true;
    OwnerSlot(*live, kind) = index + 1;
}

void AnimationSystem::Apply(const Record& record, Transform& target, float eased) const {
    switch (record.property) {
        case Property::Position:
            target.SetPosition(record.from + (record.to - record.from) * eased);
            break;
        case Property::LocalPosition:
            target.SetLocalPosition(record.from + (record.to - record.from) * eased);
            break;
        case Property::Rotation:
            target.SetRotation(Mathf::Slerp(record.fromRotation, record.toRotation, eased));
            break;
        case Property::LocalRotation:
            target.SetLocalRotation(Mathf::Slerp(record.fromRotation, record.toRotation, eased));
            break;
        case Property::LocalScale:
            target.SetLocalScale(record.from + (record.to - record.from) * eased);
            break;
    }
}

void AnimationSystem::Finish(uint32_t index, Transform& target) {
    Record& record = records_[index];
    switch (record.property) {
        case Property::Position:
            target.SetPosition(record.to);
            break;
        case Property::LocalPosition:
            target.SetLocalPosition(record.to);
            break;
        case Property::Rotation:
            target.SetRotation(record.toRotation);
            break;
        case Property::LocalRotation:
            target.SetLocalRotation(record.toRotation);
            break;
        case Property::LocalScale:
            target.SetLocalScale(record.to);
            break;
    }
    // Taken out before Free, which empties the record. Freeing before the call lets the action
    // start a new animation in this very record and see this one as ended.
    CompletionAction action = std::move(record.onComplete);
    // Kept for the error message, since Free clears the record's target and the action may destroy
    // the object.
    const Ref<Transform> finished = record.target;
    Free(index);
    if (!action)
        return;
    // The action is game code: a fault in it is reported like a fault in a component's step, and the
    // other animations go on.
    try {
        action();
    } catch (const std::exception& error) {
        std::string message = "in the completion action of a value animation of '";
        const Transform* object = finished.Get();
        message.append(object != nullptr ? object->Owner().Path() : std::string("a destroyed object"));
        message.append("': ").append(error.what());
        Log::Error(message);
    }
}

void AnimationSystem::Animate() {
    const double clock = Time::GameClock();

    // Begin the animations whose delay is over, in start order, before any of them moves: a
    // replaced animation then does not move in the frame it is replaced.
    const size_t pendingCount = pending_.size();
    size_t kept = 0;
    for (size_t i = 0; i < pendingCount; ++i) {
        // Copied, since Begin may run an action whose Start grows pending_.
        const Pending entry = pending_[i];
        const Record& record = records_[entry.index];
        if (record.serial != entry.serial)
            continue;  // stopped before it began
        if (!Alive(record)) {
            Free(entry.index);
            continue;
        }
        if (clock - record.startClock + Time::ClockTolerance < record.delay) {
            // Entries that still wait are packed to the front; kept never passes i, so no unread
            // entry is overwritten. If only the second of three waits, kept ends at 1 and entries
            // 1 and 2 are erased.
            pending_[kept++] = entry;
            continue;
        }
        Begin(entry.index, *record.target.Get(), clock);
    }
    // Completion actions run by Begin may have started more; they wait behind the kept ones.
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(kept),
                   pending_.begin() + static_cast<std::ptrdiff_t>(pendingCount));

    // Records added by completion actions below are not begun and are skipped until the next frame.
    const size_t count = records_.size();
    for (uint32_t i = 0; i < count; ++i) {
        const Record& record = records_[i];
        if (record.serial == 0 || !record.begun)
            continue;
        Transform* target = record.target.Get();
        if (target == nullptr || (record.link.slot != 0 && Object::Resolve(record.link) == nullptr)) {
            Free(i);
            continue;
        }
        // Started at 2.0 with delay 0.5 and duration 1.0, clock 2.75 gives 0.25 active seconds and
        // a progress of 0.25.
        const double active = clock - record.startClock - static_cast<double>(record.delay);
        // A zero duration ends here, before the division below.
        if (active + Time::ClockTolerance >= record.duration) {
            Finish(i, *target);
            continue;
        }
        const float progress = static_cast<float>(active / static_cast<double>(record.duration));
        Apply(record, *target, ApplyEasing(record.easing, progress));
    }
}

// After a scene unload the owner table is sized once for the object slots there are, so that
// beginning an animation on one of them needs no growth.
void AnimationSystem::EndFrame() {
    if (!sizeOwnersDue_)
        return;
    sizeOwnersDue_ = false;
    if (owners_.size() < Object::SlotCapacity())
        owners_.resize(Object::SlotCapacity(), {});
}

// Drops the animations of the leaving scene, and those whose object is already gone, without their
// actions. Animations on another scene's objects go on.
void AnimationSystem::SceneUnloading(Scene& scene) {
    sizeOwnersDue_ = true;
    for (uint32_t i = 0; i < records_.size(); ++i) {
        if (records_[i].serial == 0)
            continue;
        const Transform* target = records_[i].target.Get();
        if (target == nullptr || &target->Owner().GetScene() == &scene)
            Free(i);
    }
}

}  // namespace engine
