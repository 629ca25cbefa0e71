#pragma once

#include "engine/render/GpuBuffer.h"
#include "engine/render/Mesh.h"

namespace game {

/// Fills `arguments` (made anew as one 20-byte indirect-arguments element) with the draw of
/// `instances` copies of sub-mesh `subMesh` of `mesh`: index count, instance count, first index, base
/// vertex 0 and first instance 0, the form DrawMeshInstancedIndirect reads. The particle systems draw
/// their swarms through it.
void WriteIndirectArguments(engine::GpuBuffer& arguments, const engine::Mesh& mesh, int subMesh,
                            int instances);

}  // namespace game
