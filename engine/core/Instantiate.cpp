/*
 * Places copies of object trees in the active scene and passes destruction requests on to the
 * current engine. Copying comes first, then the position and rotation where they were given, and
 * ActivateTree last, so whatever activation starts finds the object complete and in place.
 */
#include "engine/core/Instantiate.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/ObjectCopier.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
SceneObject& CopyIntoActiveScene(const SceneObject& original, Transform* parent) {
    Engine& engine = Engine::Current();
    ObjectCopier& shared = engine.Copier();
    // Copy begins by clearing the copier's lists, so a request made while the shared copier is
    // still at work gets a copier of its own.
    if (!shared.Copying())
        return shared.Copy(original, engine.ActiveScene(), parent);
    ObjectCopier nested;
    return nested.Copy(original, engine.ActiveScene(), parent);
}
}  // namespace

SceneObject& Instantiate(const SceneObject& original) {
    const Transform& from = original.GetTransform();
    return Instantiate(original, from.Position(), from.Rotation(), nullptr);
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
    SceneObject& copy = CopyIntoActiveScene(original, parent);
    Engine::Current().ActivateTree(copy);
    return copy;
}

SceneObject& Instantiate(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                         Transform* parent) {
    SceneObject& copy = CopyIntoActiveScene(original, parent);
    copy.GetTransform().SetPositionAndRotation(position, rotation);
    Engine::Current().ActivateTree(copy);
    return copy;
}

// Pairs components by place: the original at index 2 yields the copy's at index 2, since copying
// adds them in the same order.
Component& InstantiateComponent(const Component& original, const SceneObject& copyOf, SceneObject& copy) {
    const auto& from = copyOf.Components();
    for (size_t i = 0; i < from.size(); ++i) {
        if (from[i].get() == &original)
            return *copy.Components()[i];
    }
    throw std::logic_error("the component is not on the copied object");
}

void Destroy(SceneObject& object) {
    Engine::Current().Destroy(object);
}

void Destroy(Component& component) {
    Engine::Current().Destroy(component);
}

void DestroyImmediate(SceneObject& object) {
    Engine::Current().DestroyImmediate(object);
}

}  // namespace engine
