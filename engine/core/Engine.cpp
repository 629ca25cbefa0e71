/*
 * Runs a scene frame by frame: the clock moves on, physics, start, frame and late steps call into
 * components, systems animate and render, and queued destructions and scene loads are handled
 * last. A component enters through Wake, which puts it in the step lists and in the queue for its
 * start; later walks skip it unless its cached live flag is set. Destruction empties list slots,
 * and the lists are compacted once no walk is under way. The scratch lists are shared by nested
 * calls as stacks: each user remembers the length it found and cuts the list back to it.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/EngineContext.h"
#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCopier.h"
#include "engine/core/RunState.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/detail/Clock.h"

namespace engine {

namespace {

const char* StepName(Engine::Step step) {
    switch (step) {
        case Engine::Step::Awake:
            return "awake step";
        case Engine::Step::Start:
            return "start step";
        case Engine::Step::Update:
            return "frame step";
        case Engine::Step::LateUpdate:
            return "late step";
        case Engine::Step::PhysicsStep:
            return "physics step";
        case Engine::Step::OnEnable:
            return "enable step";
        case Engine::Step::OnDisable:
            return "disable step";
        case Engine::Step::OnDestroy:
            return "destroy step";
        case Engine::Step::OnValidate:
            return "editor validation";
    }
    return "step";
}

// Collects the components of an object tree, stopping at inactive objects unless asked not to.
// Held as references: a step run for one component may destroy the others at once.
void CollectComponents(SceneObject& object, std::vector<Ref<Component>>& out, bool activeOnly) {
    // ActiveSelf is enough below the root, since the recursion has already passed each object in
    // between. Objects above the root are not looked at, so ActivateTree tests the root with
    // ActiveInHierarchy first.
    if (activeOnly && !object.ActiveSelf())
        return;
    // An object's own components go in before those of its children, so a parent wakes before its
    // children do.
    for (const auto& component : object.Components())
        out.emplace_back(component.get());
    Transform& transform = object.GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
        CollectComponents(transform.Child(i).Owner(), out, activeOnly);
    }
}

// Takes inactive objects too, and puts parents before children. References are stored because
// destroy steps can free objects while the list is in use.
void CollectObjects(SceneObject& object, std::vector<Ref<SceneObject>>& out) {
    out.emplace_back(&object);
    Transform& transform = object.GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i)
        CollectObjects(transform.Child(i).Owner(), out);
}
}  // namespace

// The clock and the run state live outside the engine object, so a new engine has to put them back
// to their starting values. The reserved sizes are no limits; they only spare the lists from
// growing during early frames.
Engine::Engine() {
    detail::TheClock() = {};
    RunState::Reset();
    scene_ = std::make_unique<Scene>("Untitled");
    copier_ = std::make_unique<ObjectCopier>();
    for (auto& list : stepLists_)
        list.reserve(1024);
    pendingStart_.reserve(1024);
    destroyObjects_.reserve(256);
    destroyComponents_.reserve(64);
    scratch_.reserve(1024);
    treeObjects_.reserve(256);
}

// Unloading here, in the destructor's body, lets destroy steps and system hooks run while the
// members they use still exist. Systems still registered must therefore be alive at this point.
Engine::~Engine() {
    UnloadScene();
}

Engine& Engine::Current() {
    EngineContext* context = EngineContext::Current();
    if (context == nullptr)
        throw std::logic_error("no engine is running");
    return context->GetEngine();
}

bool Engine::Exists() {
    return EngineContext::Current() != nullptr;
}

// True with no engine, between frames, and inside a frame while sceneFrames_ is zero. ReplaceScene
// sets that count to zero before it wakes the roots, so awake steps run by a load at the end of a
// frame see true. Paused frames do not raise the count.
bool Engine::InSceneStartUp() {
    EngineContext* context = EngineContext::Current();
    if (context == nullptr)
        return true;
    const Engine& engine = context->GetEngine();
    return !engine.inFrame_ || engine.sceneFrames_ == 0;
}

// Only the address is kept: the system must outlive its registration. Hooks are called in the
// order of addition. The hook loops iterate systems_ directly, so the list must not change from
// inside a hook.
void Engine::AddSystem(EngineSystem& system) {
    systems_.push_back(&system);
}

// Removing a system that was never added changes nothing.
void Engine::RemoveSystem(EngineSystem& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void Engine::Frame(float frameTime) {
    // stepping_ is above zero while steps and most hooks run. A nested frame would advance the
    // clock and free objects under the outer one.
    if (stepping_ > 0)
        throw std::logic_error("a frame was started from inside a frame");
    if (RunState::Asleep()) {
        // Nobody plays, but a window shown again while unfocused shows its paused frame, not black.
        if (RunState::TakeRedraw())
            RedrawAsleep();
        return;
    }
    if (RunState::Paused()) {
        PausedFrame();
        return;
    }
    // If anything below throws, this scope's destructor puts the counters and flags back.
    FrameScope scope(*this);
    inFrame_ = true;
    ++stepping_;
    // Taken before any hook or step of this frame can create components, so RunStarts can tell the
    // older entries from those appended since.
    startsDue_ = pendingStart_.size();
    detail::Clock& clock = detail::TheClock();
    clock.Advance(frameTime);
    sequences_.SetFrame(clock.frameCount, clock.gameClock);

    for (EngineSystem* system : systems_)
        system->BeginFrame();
    // Physics comes before the starts, so a component that has not started yet misses this frame's
    // physics steps, but gets its start, frame and late steps in this same frame.
    RunPhysicsSteps();
    RunStarts();
    RunSteps(Step::Update);
    sequences_.ResumeDue();
    for (EngineSystem* system : systems_)
        system->Animate();
    RunSteps(Step::LateUpdate);
    for (EngineSystem* system : systems_)
        system->Render();
    // Destroyed objects last until after rendering. stepping_ is still raised here, so a destroy
    // step that tries to replace the scene is refused.
    FlushDestroyed();
    --stepping_;
    ENGINE_ASSERT(stepping_ == 0 && walking_ == 0, "a frame ends outside every step walk");
    // Runs after stepping_ has dropped to zero, as ReplaceScene throws otherwise. The request is
    // moved out and cleared before the call, so a load that asks for another one leaves it for the
    // next frame, and a load that throws is not tried again.
    if (pendingLoad_) {
        std::function<void()> load = std::move(pendingLoad_);
        pendingLoad_ = nullptr;
        load();
    }
    for (EngineSystem* system : systems_)
        system->EndFrame();
    inFrame_ = false;
    ++sceneFrames_;
    scope.Finish();
}

// Leaves out the clock, physics, starts, sequences, animation and late steps, so game time stands
// still. Destructions and scene loads are still carried out, which lets a menu leave the scene
// while paused.
void Engine::PausedFrame() {
    FrameScope scope(*this);
    inFrame_ = true;
    ++stepping_;
    // Makes Steps skip components that do not run while paused.
    pausedFrame_ = true;
    // Input and the interface take this frame's events, so that a resume button can be clicked.
    for (EngineSystem* system : systems_)
        system->BeginFrame();
    RunSteps(Step::Update);
    // Rendering happens only on request here, unlike in a running frame.
    if (RunState::TakeRedraw()) {
        for (EngineSystem* system : systems_)
            system->Render();
    }
    pausedFrame_ = false;
    FlushDestroyed();
    --stepping_;
    if (pendingLoad_) {
        std::function<void()> load = std::move(pendingLoad_);
        pendingLoad_ = nullptr;
        load();
    }
    for (EngineSystem* system : systems_)
        system->EndFrame();
    inFrame_ = false;
    scope.Finish();
}

// The destruction queues and a load not yet taken out are left alone, so a later frame picks them
// up.
Engine::FrameScope::~FrameScope() {
    if (finished_)
        return;
    // A system hook threw (a shader that does not compile, a scene that cannot load): the frame is
    // abandoned, and the engine stands between frames again, so that the next frame, a scene
    // replacement and the destructors work.
    engine_.stepping_ = 0;
    engine_.walking_ = 0;
    engine_.inFrame_ = false;
    engine_.pausedFrame_ = false;
}

// Renders and nothing else: no events are taken, no component steps run, and the queues stay as
// they are.
void Engine::RedrawAsleep() {
    inFrame_ = true;
    ++stepping_;
    pausedFrame_ = true;
    for (EngineSystem* system : systems_)
        system->Render();
    pausedFrame_ = false;
    --stepping_;
    inFrame_ = false;
}

void Engine::RunPhysicsSteps() {
    physicsStepsLastFrame_ = 0;
    if (editMode_)
        return;
    // Frame time is saved up and spent in fixed portions. If PhysicsStep were 0.02, a frame of
    // 0.05 with nothing saved would run two steps and keep 0.01 for the next frame.
    physicsTime_ += detail::TheClock().deltaTime;
    // A step is due when the accumulated time has reached it, within rounding of the frame time.
    while (physicsTime_ + Time::ClockTolerance >= PhysicsStep) {
        // At the limit the remaining whole steps are dropped and just the fraction is kept, so one
        // slow frame does not burden the following ones with catching up. With a step of 0.02, a
        // backlog of 0.09 would shrink to 0.01.
        if (physicsStepsLastFrame_ == MaxPhysicsStepsPerFrame) {
            physicsTime_ = std::fmod(physicsTime_, static_cast<double>(PhysicsStep));
            break;
        }
        RunSteps(Step::PhysicsStep);
        for (EngineSystem* system : systems_)
            system->PhysicsStep(PhysicsStep);
        // May leave a tiny negative remainder when the step ran within the tolerance. It is
        // carried over, so the early step gains no time in the long run.
        physicsTime_ -= PhysicsStep;
        ++physicsStepsLastFrame_;
    }
}

// Has to be called after a change to any of the three inputs; a stale flag makes the assertion in
// Steps fail or the component step wrongly.
void Engine::UpdateLiveness(Component& component) {
    component.live_ = component.started_ && component.enabled_ && component.owner_->ActiveInHierarchy();
}

// Decides at the moment of the visit, so a component disabled by an earlier one in the same walk
// is already skipped. The assertion leaves out components being destroyed.
bool Engine::Steps(const Component& component) const {
    ENGINE_ASSERT(component.destroying_ || component.live_ == (component.started_ && component.enabled_ &&
                                                               component.owner_->ActiveInHierarchy()),
                  "a component's cached liveness follows its start, enabled flag and activity");
    return component.live_ && (!editMode_ || component.RunsInEditMode()) &&
           (!pausedFrame_ || component.RunsWhilePaused());
}

void Engine::RunStarts() {
    // Only components made before this frame began start now: a copy made in this frame's physics
    // step starts in the next frame, like one made in a frame step.
    size_t count = std::min(startsDue_, pendingStart_.size());
    bool removed = false;
    for (size_t i = 0; i < count; ++i) {
        Component* component = pendingStart_[i].Get();
        // Clears entries whose component is gone or needs no start any more. Slots are emptied
        // rather than erased, so the indices of this loop stay valid.
        if (component == nullptr || component->started_) {
            pendingStart_[i] = nullptr;
            removed = true;
            continue;
        }
        // The entry stays queued: a component that is disabled now gets its start in the first
        // frame that finds it active.
        if (!component->IsActiveAndEnabled())
            continue;
        if (editMode_ && !component->RunsInEditMode())
            continue;
        // Set before Start runs, so a start that throws is not repeated and the component still
        // takes part in later steps. Run comes last because Start may destroy the component.
        component->started_ = true;
        UpdateLiveness(*component);
        pendingStart_[i] = nullptr;
        removed = true;
        // A component without a start step still has to be marked as started, or it would never be
        // live.
        if ((component->Type().Steps() & StepStart) != 0)
            Run(*component, Step::Start);
    }
    if (removed) {
        // Looks at the stored id, which is zero for the slots emptied above, and closes the gaps
        // in one pass that keeps the order of the rest.
        std::erase_if(pendingStart_, [](const Ref<Component>& ref) { return ref.Id().slot == 0; });
    }
}

namespace {
constexpr size_t StepListCount = 3;
// The positions are shared knowledge: StepListOf, RunSteps and stepIndex_ use the same 0, 1 and 2,
// so a change of order has to be made in all of them.
constexpr uint8_t StepListBits[StepListCount] = {StepUpdate, StepLateUpdate, StepPhysics};

size_t StepListOf(Engine::Step step) {
    switch (step) {
        case Engine::Step::Update:
            return 0;
        case Engine::Step::LateUpdate:
            return 1;
        case Engine::Step::PhysicsStep:
            return 2;
        default:
            break;
    }
    throw std::logic_error("only the frame, late and physics steps have lists");
}
}  // namespace

// The hot loop of the frame: a check of a few flags and the step itself, no switch per component.
template <void (Component::*Hook)()>
void Engine::Walk(const std::vector<Component*>& list, Step step) {
    // Components that wake during the walk join at the end (the list may grow: it is indexed, not
    // iterated) and take part from the next walk on.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = list[i];
        // A null slot belongs to a component destroyed since the last compaction.
        if (component == nullptr || !Steps(*component))
            continue;
        try {
            (component->*Hook)();
        } catch (const std::exception& error) {
            // The fault ends this component's step, not the walk: the rest of the list still runs.
            ReportFault(*component, StepName(step), error.what());
        }
    }
}

// Counts the filled slots, since the size of the list can include holes.
size_t Engine::StepListLength(Step step) const {
    const std::vector<Component*>& list = stepLists_[StepListOf(step)];
    return static_cast<size_t>(
        std::count_if(list.begin(), list.end(), [](Component* c) { return c != nullptr; }));
}

void Engine::RunSteps(Step step) {
    // A count rather than a flag, so that a walk started inside another one does not let the lists
    // be compacted under the outer walk.
    ++walking_;
    switch (step) {
        case Step::Update:
            Walk<&Component::Update>(stepLists_[0], step);
            break;
        case Step::LateUpdate:
            Walk<&Component::LateUpdate>(stepLists_[1], step);
            break;
        case Step::PhysicsStep:
            Walk<&Component::PhysicsStep>(stepLists_[2], step);
            break;
        default:
            ENGINE_ASSERT(false, "only the frame, late and physics steps have lists");
            break;
    }
    --walking_;
    ENGINE_ASSERT(walking_ >= 0, "step walks end as often as they begin");
    CompactSteps();
}

// Moving entries during a walk would make it skip components. For a list A, null, C the pass moves
// C from 2 to 1 and sets its stepIndex_ to 1. Writing into the list being read works because kept
// never passes the reading position.
void Engine::CompactSteps() {
    if (walking_ > 0 || holes_ == 0)
        return;
    [[maybe_unused]] size_t removedHoles = 0;
    for (size_t k = 0; k < StepListCount; ++k) {
        std::vector<Component*>& list = stepLists_[k];
        size_t kept = 0;
        for (Component* component : list) {
            if (component == nullptr) {
                ++removedHoles;
                continue;
            }
            component->stepIndex_[k] = static_cast<int>(kept);
            list[kept++] = component;
        }
        list.resize(kept);
    }
    // Holes are counted per list: a component that was in two lists leaves two.
    ENGINE_ASSERT(removedHoles == holes_, "every hole of the step lists was counted once");
    holes_ = 0;
}

// The way to run one step of one component. A standard exception ends in the log, so callers go on
// as if the step had returned; they set their flags beforehand for that reason.
void Engine::Run(Component& component, Step step) {
    try {
        switch (step) {
            case Step::Awake:
                component.Awake();
                break;
            case Step::Start:
                component.Start();
                break;
            case Step::Update:
                component.Update();
                break;
            case Step::LateUpdate:
                component.LateUpdate();
                break;
            case Step::PhysicsStep:
                component.PhysicsStep();
                break;
            case Step::OnEnable:
                component.OnEnable();
                break;
            case Step::OnDisable:
                component.OnDisable();
                break;
            case Step::OnDestroy:
                component.OnDestroy();
                break;
            case Step::OnValidate:
                component.OnValidate();
                break;
        }
    } catch (const std::exception& error) {
        ReportFault(component, StepName(step), error.what());
    }
}

// Gives a line such as: in start step of 'Lamp' (Light): no bulb.
void Engine::ReportFault(const Component& component, std::string_view step, std::string_view what) {
    std::string message = "in ";
    message.append(step).append(" of '").append(component.Owner().Path()).append("' (");
    message.append(component.Type().Name()).append("): ").append(what);
    Log::Error(message);
}

void Engine::JoinStepLists(Component& component) {
    ENGINE_ASSERT(!component.awoken_ && !component.listed_, "a component wakes once");
    // Set before the awake step runs, so an activation triggered from inside it does not add the
    // component a second time.
    component.awoken_ = true;
    const uint8_t steps = component.Type().Steps() & AllComponentSteps;
    // Such a component enters no list and no queue, and listed_ stays false, so Forget has nothing
    // to do for it.
    if (steps == 0) {
        component.started_ = true;  // nothing to start or step
        UpdateLiveness(component);
        return;
    }
    component.listed_ = true;
    for (size_t k = 0; k < StepListCount; ++k) {
        if ((steps & StepListBits[k]) == 0)
            continue;
        // The size before the push is the position the component is about to get. Forget relies on
        // it to find the slot without a search.
        component.stepIndex_[k] = static_cast<int>(stepLists_[k].size());
        stepLists_[k].push_back(&component);
    }
    pendingStart_.push_back(Ref<Component>(component));
}

// Leaves holes instead of erasing, because a walk may be under way and other components' indices
// must stay true. An entry in pendingStart_ may remain: its reference yields null once the
// component is gone.
void Engine::Forget(Component& component) {
    if (!component.listed_)
        return;
    component.listed_ = false;
    for (size_t k = 0; k < StepListCount; ++k) {
        int& index = component.stepIndex_[k];
        if (index < 0)
            continue;
        ENGINE_ASSERT(static_cast<size_t>(index) < stepLists_[k].size() &&
                          stepLists_[k][static_cast<size_t>(index)] == &component,
                      "a listed component is where its index says");
        stepLists_[k][static_cast<size_t>(index)] = nullptr;
        index = -1;
        ++holes_;  // the next walk compacts the lists once, however many went
    }
}

void Engine::ActivateTree(SceneObject& root) {
    if (!root.ActiveInHierarchy())
        return;
    // Nested activations (an awake step that makes objects) use the scratch list above this one's.
    size_t begin = scratch_.size();
    CollectComponents(root, scratch_, true);
    size_t end = scratch_.size();
    // Entries are read by index and resolved again each time: an awake step can grow scratch_,
    // which may move it, and can destroy components further on.
    for (size_t i = begin; i < end; ++i) {
        Component* alive = scratch_[i].Get();
        if (alive == nullptr)
            continue;
        Component& component = *alive;
        // Done before the checks below, so the cached flag is also right for components that are
        // not woken.
        UpdateLiveness(component);
        // Repeated for each component, since an earlier awake step may have deactivated part of
        // the tree.
        if (component.destroying_ || !component.Owner().ActiveInHierarchy())
            continue;
        if (editMode_ && !component.RunsInEditMode())
            continue;
        Wake(component);
    }
    scratch_.resize(begin);
}

// Expects the activity to have changed already. That is why inactive objects are collected as
// well: a filtered walk would stop at the very object that was switched off.
void Engine::DeactivateTree(SceneObject& root) {
    size_t begin = scratch_.size();
    CollectComponents(root, scratch_, false);
    size_t end = scratch_.size();
    for (size_t i = begin; i < end; ++i) {
        Component* alive = scratch_[i].Get();
        if (alive == nullptr)
            continue;
        Component& component = *alive;
        UpdateLiveness(component);
        if (component.enabledCalled_ && !component.IsActiveAndEnabled()) {
            component.enabledCalled_ = false;
            Run(component, Step::OnDisable);
        }
    }
    scratch_.resize(begin);
}

// Awake runs once, even for a disabled component; OnEnable follows only if it is enabled and
// active. The start step waits for RunStarts.
void Engine::Wake(Component& component) {
    if (!component.awoken_) {
        JoinStepLists(component);
        Run(component, Step::Awake);
    }
    ComponentEnabledChanged(component);
}

// A component on an inactive object stays asleep until ActivateTree reaches it.
void Engine::ComponentAdded(Component& component) {
    if (!component.Owner().ActiveInHierarchy() || (editMode_ && !component.RunsInEditMode()))
        return;
    Wake(component);
}

// Compares the present state with the last step reported, so repeated calls do nothing. The flag
// changes before the step runs: if OnEnable disables its own component, the nested call finds
// enabledCalled_ set and runs OnDisable.
void Engine::ComponentEnabledChanged(Component& component) {
    UpdateLiveness(component);
    bool active = component.IsActiveAndEnabled();
    if (active && !component.enabledCalled_) {
        component.enabledCalled_ = true;
        Run(component, Step::OnEnable);
    } else if (!active && component.enabledCalled_) {
        component.enabledCalled_ = false;
        Run(component, Step::OnDisable);
    }
}

namespace {
void RefuseTemplate(const SceneObject& object) {
    if (object.IsTemplate())
        throw std::logic_error("'" + object.Path() + "' belongs to a template, which is never destroyed");
}
}  // namespace

// Takes effect at the next FlushDestroyed. The flag keeps an object from being queued twice.
void Engine::Destroy(SceneObject& object) {
    RefuseTemplate(object);
    if (object.destroyQueued_)
        return;
    object.destroyQueued_ = true;
    destroyObjects_.push_back(Ref<SceneObject>(object));
}

void Engine::Destroy(Component& component) {
    if (component.destroying_)
        return;
    // The same component can be queued twice before a flush; the second reference then resolves to
    // null and is skipped.
    destroyComponents_.push_back(Ref<Component>(component));
}

// The tree is gone when this returns, so references to its objects must not be used afterwards.
void Engine::DestroyImmediate(SceneObject& object) {
    RefuseTemplate(object);
    DestroyTree(object);
}

void Engine::DestroyImmediate(Component& component) {
    DestroyComponentNow(component);
}

void Engine::FlushDestroyed() {
    // Destroy steps may destroy more; a bounded number of rounds keeps a faulty cycle from hanging.
    for (int round = 0; round < 8 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
        // The size is read anew each time, so components queued by these destroy steps are handled
        // in the same round. Those queued while objects are destroyed wait for the next round, and
        // whatever is left after the eighth stays queued for a later flush.
        for (size_t i = 0; i < destroyComponents_.size(); ++i) {
            if (Component* component = destroyComponents_[i].Get())
                DestroyComponentNow(*component);
        }
        destroyComponents_.clear();
        for (size_t i = 0; i < destroyObjects_.size(); ++i) {
            if (SceneObject* object = destroyObjects_[i].Get())
                DestroyTree(*object);
        }
        destroyObjects_.clear();
    }
}

// False means the exit steps have already begun, and the caller then leaves the cleanup to whoever
// began them. OnDisable comes before OnDestroy and pairs with an earlier OnEnable; a component
// that never woke gets no OnDestroy.
bool Engine::RunExitSteps(Component& component) {
    if (component.destroying_)
        return false;
    component.destroying_ = true;
    if (component.enabledCalled_) {
        component.enabledCalled_ = false;
        Run(component, Step::OnDisable);
    }
    if (component.awoken_)
        Run(component, Step::OnDestroy);
    return true;
}

void Engine::DestroyComponentNow(Component& component) {
    if (!RunExitSteps(component))
        return;
    sequences_.StopAll(component);
    Forget(component);
    // Looked up after the exit steps, since those may have changed the owner's list. Erasing the
    // entry frees the component.
    auto& owned = component.Owner().components_;
    auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != owned.end())
        owned.erase(it);
}

void Engine::DestroyTree(SceneObject& root) {
    // A destroy step that destroys more at once uses the list above this one's.
    size_t begin = treeObjects_.size();
    CollectObjects(root, treeObjects_);
    size_t end = treeObjects_.size();
    // The whole tree is marked first, so a destroy step that calls Destroy on another member does
    // not queue it again.
    for (size_t i = begin; i < end; ++i) {
        if (SceneObject* member = treeObjects_[i].Get())
            member->destroyQueued_ = true;
    }
    // All exit steps run before anything in the tree is freed here, so a component can still reach
    // its parent and children in its destroy step.
    for (size_t i = begin; i < end; ++i) {
        SceneObject* member = treeObjects_[i].Get();
        if (member == nullptr)
            continue;
        for (size_t c = 0; c < member->components_.size(); ++c) {
            Component& component = *member->components_[c];
            if (!RunExitSteps(component))
                continue;
            sequences_.StopAll(component);
            Forget(component);
        }
    }
    // Systems hear of the objects after the exit steps and before the memory goes, so they can
    // drop what they hold for them.
    for (size_t i = begin; i < end; ++i) {
        if (SceneObject* member = treeObjects_[i].Get()) {
            for (EngineSystem* system : systems_)
                system->ObjectDestroyed(*member);
        }
    }
    ENGINE_ASSERT(end > begin, "a destroyed tree has at least its root");
    // Takes the tree off a parent that lives on, which would otherwise keep a child that no longer
    // exists.
    if (SceneObject* top = treeObjects_[begin].Get();
        top != nullptr && top->GetTransform().Parent() != nullptr)
        top->GetTransform().SetParent(nullptr, false);
    // Nothing walks the tree while it is freed, so the order only has to reach every object once.
    for (size_t i = end; i-- > begin;) {
        if (SceneObject* member = treeObjects_[i].Get())
            member->GetScene().Discard(*member);
    }
    treeObjects_.resize(begin);
}

void Engine::UnloadScene() {
    if (!scene_)
        return;
    // Makes ReplaceScene refuse a call from a destroy step or a system hook during the unloading.
    unloading_ = true;
    for (EngineSystem* system : systems_)
        system->SceneUnloading(*scene_);
    // Destroy steps may make or destroy objects: walk a list of references, not the scene's own.
    size_t begin = treeObjects_.size();
    for (const auto& object : scene_->Objects())
        treeObjects_.emplace_back(object.get());
    for (size_t i = begin; i < treeObjects_.size(); ++i) {
        SceneObject* object = treeObjects_[i].Get();
        if (object == nullptr)
            continue;
        // The result is not needed: sequences, lists and queues are cleared as a whole below
        // instead of component by component.
        for (size_t c = 0; c < object->components_.size(); ++c)
            RunExitSteps(*object->components_[c]);
    }
    treeObjects_.resize(begin);
    sequences_.Clear();
    for (auto& list : stepLists_) {
        for (Component* component : list) {
            if (component == nullptr)
                continue;
            // Membership is erased on the component's side too, so a later Forget does not look
            // for it in an empty list.
            component->listed_ = false;
            for (int& index : component->stepIndex_)
                index = -1;
        }
        list.clear();
    }
    holes_ = 0;
    pendingStart_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    for (const auto& object : scene_->Objects()) {
        for (EngineSystem* system : systems_)
            system->ObjectDestroyed(*object);
    }
    // Comes last, as the loops above still use the objects. With scene_ null, a second call
    // returns at once.
    scene_.reset();
    unloading_ = false;
}

// The scene must not be null. The test is on stepping_ and not inFrame_, because a requested load
// runs inside the frame after stepping_ has been lowered.
void Engine::ReplaceScene(std::unique_ptr<Scene> scene) {
    if (stepping_ > 0 || unloading_)
        throw std::logic_error("a scene is replaced only between frames: use RequestSceneLoad inside one");
    UnloadScene();
    RunState::SceneChanged();
    scene_ = std::move(scene);
    sceneFrames_ = 0;
    // Awake steps may destroy later roots at once: hold them by reference.
    size_t begin = treeObjects_.size();
    for (const auto& object : scene_->Objects()) {
        if (object->GetTransform().Parent() == nullptr)
            treeObjects_.emplace_back(object.get());
    }
    size_t end = treeObjects_.size();
    // In the editor all trees are validated before the first component wakes.
    if (editMode_) {
        for (size_t i = begin; i < end; ++i) {
            if (SceneObject* root = treeObjects_[i].Get())
                ValidateTree(*root);
        }
    }
    for (size_t i = begin; i < end; ++i) {
        SceneObject* root = treeObjects_[i].Get();
        // A root that an earlier awake step has put under another object is no longer a root and
        // is passed over.
        if (root != nullptr && root->GetTransform().Parent() == nullptr)
            ActivateTree(*root);
    }
    treeObjects_.resize(begin);
}

// Inactive objects are validated as well.
void Engine::ValidateTree(SceneObject& root) {
    size_t begin = scratch_.size();
    CollectComponents(root, scratch_, false);
    for (size_t i = begin; i < scratch_.size(); ++i) {
        if (Component* component = scratch_[i].Get())
            Run(*component, Step::OnValidate);
    }
    scratch_.resize(begin);
}

// Holds one request: a later call replaces an earlier one. It is carried out at the end of a
// running or paused frame; frames spent asleep leave it waiting.
void Engine::RequestSceneLoad(std::function<void()> load) {
    pendingLoad_ = std::move(load);
}

}  // namespace engine
