/*
 * Calls a component's image, gizmo, trigger and collision hooks for the rest of the engine, each
 * through Guarded, so that a throwing hook is reported with its step name and the caller carries
 * on.
 */
#include "engine/core/ComponentHooks.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
// Catches std::exception and the types derived from it; other thrown types pass through to the
// caller.
template <class Call>
void Guarded(Component& component, const char* step, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Engine::ReportFault(component, step, error.what());
    }
}
}  // namespace

void ComponentHooks::RenderImage(Component& component, RenderTexture& source, RenderTexture& target) {
    Guarded(component, "image hook", [&] { component.OnRenderImage(source, target); });
}

void ComponentHooks::Gizmos(Component& component) {
    Guarded(component, "gizmo step", [&] { component.DrawGizmos(); });
}

void ComponentHooks::TriggerEntry(Component& component, Collider& other) {
    Guarded(component, "trigger entry", [&] { component.OnTriggerEntry(other); });
}

void ComponentHooks::CollisionEntry(Component& component, const Collision& collision) {
    Guarded(component, "collision entry", [&] { component.OnCollisionEntry(collision); });
}

}  // namespace engine
