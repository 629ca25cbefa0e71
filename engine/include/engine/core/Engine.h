#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SequenceScheduler.h"

namespace engine {

class Component;
class EngineSystem;
class ObjectCopier;
class Scene;
class SceneObject;
class Transform;

/// The running game: the active scene, the engine systems, the timed sequences and the frame loop.
/// An EngineContext makes it with its systems; game code reaches the current context's engine through
/// Current() and the static helpers of SceneObject, Time and Instantiate.h.
///
/// The frame, in order (Frame()):
///  1. The clocks advance by the frame time (scaled by the time scale for game time).
///  2. BeginFrame of every system: input takes this frame's events.
///  3. Physics steps at a fixed 0.02 s, as many as the game time since the last one needs, at most
///     MaxPhysicsStepsPerFrame (the rest of a long frame is dropped so that a slow frame cannot spiral).
///     Each step: the physics steps of the started components, then the systems' PhysicsStep, which
///     simulates and dispatches the trigger and collision entries collected during the step.
///  4. Start steps of the components that have not started, made before this frame began.
///  5. Frame steps of the started components.
///  6. Timed sequences that are due, then the systems' Animate (value animations).
///  7. Late steps of the started components.
///  8. The systems' Render: cameras draw, image hooks run.
///  9. Deferred destruction: objects and components destroyed during the frame go, with their
///     destroy steps.
/// 10. Pending scene loads, then the systems' EndFrame.
/// While RunState says the game is paused the clocks stand still. Asleep (the window or the system
/// paused it) a frame does nothing but draw the scene as it stands when RunState asks for a redraw (a
/// window uncovered while it has no focus). Paused by the player a frame runs only the systems' BeginFrame
/// (so the interface takes taps), the frame steps of components that run while paused, a drawing
/// when RunState asks for a redraw, deferred destruction, scene loads and EndFrame.
/// Components made during a frame take part from the next frame on. A step that throws (a missing
/// required reference) is logged with its object and component, and the frame goes on. A system hook
/// that throws ends the frame with its exception; the engine is then between frames again, so the
/// next frame runs and the scene can be replaced.
class Engine {
public:
    static constexpr float PhysicsStep = 0.02f;
    static constexpr int MaxPhysicsStepsPerFrame = 10;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine context's engine; throws std::logic_error when no context lives.
    static Engine& Current();
    static bool Exists();

    /// Runs one frame of `frameTime` seconds (unscaled).
    void Frame(float frameTime);

    Scene& ActiveScene() const { return *scene_; }
    /// Unloads the active scene (destroy steps of everything in it, sequences ended) and makes `scene`
    /// the active one, running the awake and enable steps of its active objects.
    void ReplaceScene(std::unique_ptr<Scene> scene);
    /// Runs `load` after deferred destruction at the end of this frame (or the next, when called
    /// outside a frame). A later request replaces an earlier one.
    void RequestSceneLoad(std::function<void()> load);
    bool HasPendingSceneLoad() const { return static_cast<bool>(pendingLoad_); }

    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    /// Runs the awake and enable steps of the components in this tree that are now active, and queues
    /// their start steps. Called for every object that enters the active scene.
    void ActivateTree(SceneObject& root);
    /// Runs the disable steps of the components in this tree that stop being active.
    void DeactivateTree(SceneObject& root);
    /// Queues the object (and its children) for destruction at the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    /// Destroys at once. Do not touch the object afterwards; the running step may be its own.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);
    /// Called by a component's enabled flag.
    void ComponentEnabledChanged(Component& component);
    /// Called when a component is added to an object already in the active scene.
    void ComponentAdded(Component& component);

    SequenceScheduler& Sequences() { return sequences_; }
    /// The copier behind Instantiate, made once.
    ObjectCopier& Copier() { return *copier_; }

    /// In edit mode only components that run in edit mode get their steps, and physics does not run.
    void SetEditMode(bool editMode) { editMode_ = editMode; }
    bool EditMode() const { return editMode_; }

    int PhysicsStepsLastFrame() const { return physicsStepsLastFrame_; }
    /// True while the active scene is loading or running its first frame (its start steps): what is
    /// made then is start-up, and pools that grow for it do so quietly.
    static bool InSceneStartUp();
    bool InFrame() const { return inFrame_; }

    enum class Step {
        Awake,
        Start,
        Update,
        LateUpdate,
        PhysicsStep,
        OnEnable,
        OnDisable,
        OnDestroy,
        OnValidate
    };
    /// Components in the list of the frame, late or physics step: the awoken ones whose type
    /// overrides it, enabled or not.
    size_t StepListLength(Step step) const;
    /// Runs one step of one component; a thrown error is logged with the object and component.
    static void Run(Component& component, Step step);
    /// Logs a fault of a component's step or sequence; used by the pieces that call component hooks.
    static void ReportFault(const Component& component, std::string_view step, std::string_view what);

private:
    friend class Component;
    void Forget(Component& component);
    bool Steps(const Component& component) const;
    /// Refreshes the component's cached "its steps run" flag after its start, enabled flag or
    /// activity changed.
    static void UpdateLiveness(Component& component);
    void PausedFrame();
    /// The drawing of an asleep frame: the systems' Render only.
    void RedrawAsleep();
    void RunPhysicsSteps();
    void RunStarts();
    void RunSteps(Step step);
    template <void (Component::*Hook)()>
    void Walk(const std::vector<Component*>& list, Step step);
    /// Puts the frame's state back as between frames when a frame ends by a throw.
    class FrameScope {
    public:
        explicit FrameScope(Engine& engine) : engine_(engine) {}
        ~FrameScope();
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;
        void Finish() { finished_ = true; }

    private:
        Engine& engine_;
        bool finished_ = false;
    };

    void FlushDestroyed();
    void DestroyTree(SceneObject& object);
    void DestroyComponentNow(Component& component);
    /// The disable and destroy steps of a component that goes; false when it is already going.
    bool RunExitSteps(Component& component);
    /// The awake step if it has not run, then the enable step if the component is now active.
    void Wake(Component& component);
    /// A woken component joins the step lists of the steps its type overrides.
    void JoinStepLists(Component& component);
    void UnloadScene();
    void ValidateTree(SceneObject& root);
    void CompactSteps();

    std::unique_ptr<Scene> scene_;
    std::vector<EngineSystem*> systems_;
    // Per step (frame, late, physics): the awoken components whose type overrides it, in awake order;
    // null when gone. Each walk reads the component's cached "started, enabled and active" flag
    // (UpdateLiveness), so the lists change only when a component wakes or goes.
    std::array<std::vector<Component*>, 3> stepLists_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<Ref<Component>> scratch_;        // components of a tree being (de)activated
    std::vector<Ref<SceneObject>> treeObjects_;  // objects of a tree being destroyed or woken
    std::function<void()> pendingLoad_;
    SequenceScheduler sequences_;
    std::unique_ptr<ObjectCopier> copier_;
    bool inFrame_ = false;
    bool editMode_ = false;
    bool pausedFrame_ = false;
    int walking_ = 0;   // >0 while a step list is being walked
    int stepping_ = 0;  // >0 while a frame runs its steps (not its scene load)
    bool unloading_ = false;
    size_t startsDue_ = 0;  // the pending starts that were made before the frame began
    size_t holes_ = 0;
    int physicsStepsLastFrame_ = 0;
    int sceneFrames_ = 0;  // frames the active scene has completed
    double physicsTime_ = 0.0;
};

}  // namespace engine
