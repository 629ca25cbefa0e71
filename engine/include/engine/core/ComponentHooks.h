#pragma once

namespace engine {

class Collider;
class Component;
class RenderTexture;
struct Collision;

/// Runs the component steps that the engine's other pieces call: the image hook and the gizmo step
/// (render), trigger and collision entries (physics). The steps are protected so that game code
/// cannot call them; like the frame loop's steps, one that throws is logged with its object and
/// component and the caller goes on.
struct ComponentHooks {
    static void RenderImage(Component& component, RenderTexture& source, RenderTexture& target);
    static void Gizmos(Component& component);
    static void TriggerEntry(Component& component, Collider& other);
    static void CollisionEntry(Component& component, const Collision& collision);
};

}  // namespace engine
