#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class SceneObject;
class Transform;
class TypeInfo;
class Collider;
struct Collision;
class RenderTexture;
struct StepInspector;

/// Behaviour attached to a scene object. A component overrides only the steps it uses; the frame loop
/// (Engine.h documents its order) calls them while the component is enabled and its object is active.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    /// Components live in the engine's recycled blocks (BlockPool): a copy made in a running game
    /// takes the memory of one that went.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    /// The registered type: its name and its inspector fields.
    const TypeInfo& Type() const { return *type_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object is active in the hierarchy: the component's steps run.
    bool IsActiveAndEnabled() const;

    /// Starts a timed sequence owned by this component: its first step runs at once, inside this call.
    /// The sequence ends with the component.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

protected:
    /// Once, when the component's object is first active in the hierarchy (at creation or load, or later
    /// when it is activated), after every inspector value of its scene or template has been set.
    virtual void Awake() {}
    /// Once, before the component's first frame step; in the next frame for a component made during a frame.
    virtual void Start() {}
    /// Once per frame, after the physics steps and the start steps of that frame.
    virtual void Update() {}
    /// Once per frame, after every frame step, timed sequence and value animation of that frame.
    virtual void LateUpdate() {}
    /// Once per fixed physics step of 0.02 s, before the simulation advances.
    virtual void PhysicsStep() {}
    /// After a physics step in which another collider entered this object's trigger volume.
    virtual void OnTriggerEntry(Collider& /*other*/) {}
    /// After a physics step in which this object's rigid body began touching another collider.
    virtual void OnCollisionEntry(const Collision& /*collision*/) {}
    /// When the component becomes active and enabled (after Awake, on activation, on enabling).
    virtual void OnEnable() {}
    /// When the component stops being active and enabled, and before it is destroyed.
    virtual void OnDisable() {}
    /// When the component or its object is destroyed, or its scene unloads; only if Awake ran.
    virtual void OnDestroy() {}
    /// After a camera on this object has rendered: fill target from source (the image hook).
    virtual void OnRenderImage(RenderTexture& /*source*/, RenderTexture& /*target*/) {}
    /// In the editor when an inspector value changes, and once when a scene opens in edit mode.
    virtual void OnValidate() {}
    /// Draws editor gizmos, with the --gizmos option or in edit mode.
    virtual void DrawGizmos() {}
    /// Whether the component's frame and late steps also run in edit mode (generators, path helpers).
    virtual bool RunsInEditMode() const { return false; }
    /// Whether the component's frame step also runs while the player has paused the game (the
    /// pause and back controls); the game clock stands still then.
    virtual bool RunsWhilePaused() const { return false; }

private:
    friend class Engine;
    friend class SceneObject;
    friend class TypeRegistry;
    friend class ObjectCopier;
    friend struct ComponentHooks;
    friend struct StepInspector;

    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    bool live_ = false;                // started, enabled and active in the hierarchy: the walks step it
    bool listed_ = false;              // in the engine's step lists
    int stepIndex_[3] = {-1, -1, -1};  // place in the frame, late and physics step lists
};

/// The address that field operations take for a component: its most-derived object.
inline void* FieldSelf(Component& component) {
    return dynamic_cast<void*>(&component);
}
inline const void* FieldSelf(const Component& component) {
    return dynamic_cast<const void*>(&component);
}

}  // namespace engine
