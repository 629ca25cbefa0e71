#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Holds the mesh that the object's MeshRenderer draws. The mesh is shared: copies of a template
/// show the same mesh, and code that rebuilds a mesh it handed over changes what is drawn.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;

    static void Describe(TypeBuilder<MeshFilter>& type);
};

}  // namespace engine
