/*
 * Packs one indexed draw into five 32-bit values and uploads them to a freshly created argument
 * buffer.
 */
#include "game/gpu/IndirectArguments.h"

#include <array>
#include <cstdint>
#include <span>

namespace game {

void WriteIndirectArguments(engine::GpuBuffer& arguments, const engine::Mesh& mesh, int subMesh,
                            int instances) {
    // The byte offset becomes an index position by dividing by 4: 1200 bytes gives first index
    // 300.
    const std::array<uint32_t, 5> values{
        static_cast<uint32_t>(mesh.SubMeshIndexCount(subMesh)), static_cast<uint32_t>(instances),
        static_cast<uint32_t>(mesh.SubMeshOffsetBytes(subMesh) / sizeof(uint32_t)), 0u, 0u};
    arguments.Create(1, static_cast<int>(sizeof(values)), engine::GpuBuffer::Kind::IndirectArguments);
    arguments.SetData(std::span<const uint32_t>(values));
}

}  // namespace game
