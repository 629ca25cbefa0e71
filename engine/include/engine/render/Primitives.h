#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

class SceneObject;

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Triangle };

/// The built-in meshes, in the sizes the editor's primitives have: a unit cube, a sphere of diameter
/// 1, a capsule of height 2 and diameter 1, a cylinder of height 2 and diameter 1, a 10 x 10 plane
/// facing up, a unit quad facing -z (towards a camera looking along +z) and a triangle facing -z
/// around a circle of diameter 1 (a round particle's cheapest mesh). All have normals,
/// texture coordinates and tangents; sharp edges have their own vertices.
class Primitives {
public:
    /// The shared mesh of a primitive (one per type, made on first use). Scene files name it
    /// "primitive:cube", "primitive:sphere", ... (Name()).
    static std::shared_ptr<Mesh> Get(PrimitiveType type);
    /// A new mesh of its own.
    static std::shared_ptr<Mesh> Create(PrimitiveType type);
    /// "cube", "sphere", ... for "primitive:<name>"; throws std::invalid_argument for another name.
    static PrimitiveType Parse(std::string_view name);
    static std::string Name(PrimitiveType type);

    /// A new object in the active scene with a mesh holder of the primitive and a mesh renderer with
    /// the default material.
    static SceneObject& CreateObject(PrimitiveType type, std::string name = "");
};

}  // namespace engine
