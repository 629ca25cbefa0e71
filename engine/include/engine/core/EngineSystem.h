#pragma once

namespace engine {

class Scene;
class SceneObject;

/// A piece of the engine that takes part in the frame loop beside the components: input, physics,
/// value animations, rendering. The frame loop calls the hooks in the order documented in Engine.h;
/// systems are called in the order they were added to the engine.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    /// First thing in a frame, after the clocks have advanced: input takes this frame's events here.
    virtual void BeginFrame() {}
    /// Once per fixed physics step, after the components' physics steps: simulate, then dispatch the
    /// trigger and collision entries collected during the step.
    virtual void PhysicsStep(float /*step*/) {}
    /// After the due timed sequences of the frame: value animations advance here.
    virtual void Animate() {}
    /// After the late steps: draw the frame, with the image hooks.
    virtual void Render() {}
    /// Last thing in a frame, after deferred destruction and scene loads.
    virtual void EndFrame() {}
    /// An object is about to be destroyed (its components' destroy steps have run).
    virtual void ObjectDestroyed(SceneObject& /*object*/) {}
    /// The scene is about to be unloaded; every object in it will be destroyed.
    virtual void SceneUnloading(Scene& /*scene*/) {}
};

}  // namespace engine
