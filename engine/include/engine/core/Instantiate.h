#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Component;
class SceneObject;
class Transform;

/// Copies of templates and scene objects, and their destruction.
///
/// A copy is deep: the object, its children and their components, with every registered field copied;
/// a reference into the copied tree points at the copy's own object, any other reference is kept.
/// The copy enters the active scene; its awake steps run at once (for active objects), its start steps
/// before its first frame step, in the next frame when it is made during a frame.

/// A root copy at the original's own position and rotation.
SceneObject& Instantiate(const SceneObject& original);
/// A copy made a child of `parent`, keeping the original's local placement.
SceneObject& Instantiate(const SceneObject& original, Transform* parent);
/// A copy placed at a world position and rotation, optionally a child of `parent`.
SceneObject& Instantiate(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                         Transform* parent = nullptr);

/// The same, for the component of a template: copies the component's object and returns the copy's
/// matching component.
Component& InstantiateComponent(const Component& original, const SceneObject& copyOf, SceneObject& copy);

template <class T>
T& Instantiate(const T& original) {
    const SceneObject& source = original.Owner();
    return static_cast<T&>(InstantiateComponent(original, source, Instantiate(source)));
}
template <class T>
T& Instantiate(const T& original, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr) {
    const SceneObject& source = original.Owner();
    return static_cast<T&>(
        InstantiateComponent(original, source, Instantiate(source, position, rotation, parent)));
}

/// Destroys the object and its children at the end of the frame.
void Destroy(SceneObject& object);
/// Removes the component from its object at the end of the frame.
void Destroy(Component& component);
/// Destroys at once; the object must not be used afterwards.
void DestroyImmediate(SceneObject& object);

}  // namespace engine
