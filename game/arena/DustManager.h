#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/compute/AsyncReadback.h"
#include "engine/compute/ComputeShader.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace game {

class VacuumHead;

/// The arena's dust: `numParticles` grains that live only on the GPU. At start a kernel lays them out
/// where `spawnMap` is dense; every frame a kernel moves them, pulling them into `vacuumMouth` while
/// the scene's vacuum head is in dust mode, and counts the grains it swallows; one instanced indirect
/// draw shows them all. The only value that comes back is the consumed count, read asynchronously
/// while `updateProgress` is set (ConsumedCount). The field's size is settled at the start step
/// (`softwareRasterizerParticles`).
class DustManager : public engine::Component {
public:
    static constexpr int InitDustKernel = 0;
    static constexpr int UpdateDustKernel = 1;

    /// A grain as the kernels store it: 28 bytes, no gaps.
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float alpha;
    };

    std::shared_ptr<engine::ComputeShader> dustCompute;
    /// Sized for a phone's GPU.
    int32_t numParticles = 0;
    /// On a software rasterizer (CI, a desktop without a GPU driver) the field holds at most this many
    /// grains, so that a frame stays well under a second; 0 keeps `numParticles` everywhere.
    int32_t softwareRasterizerParticles = 16384;
    /// Reads the positions as "positionBuffer".
    std::shared_ptr<engine::Material> instancedMaterial;
    std::shared_ptr<engine::Mesh> mesh;
    float size = 0.0f;
    engine::Ref<engine::Transform> vacuumMouth;
    float attractRadius = 1.0f;
    float attractForce = 10.0f;
    /// Only drawn as a gizmo.
    glm::vec2 spawnRegion{0.0f};
    std::shared_ptr<engine::Texture> spawnMap;
    bool updateProgress = false;

    /// The grains swallowed so far, as last read back from the GPU (a few frames behind).
    uint32_t ConsumedCount() const { return consumed_; }

    static void Describe(engine::TypeBuilder<DustManager>& type);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DrawGizmos() override;

private:
    friend class DustManagerProbe;  // tests read the buffers

    void RequestAsyncReadback();

    engine::GpuBuffer particleBuffer;
    engine::GpuBuffer positionBuffer;
    engine::GpuBuffer numParticlesConsumedBuffer;
    engine::GpuBuffer argsBuffer;
    engine::AsyncReadback readbackRequest;
    engine::Ref<VacuumHead> vacuumHead;
    uint32_t consumed_ = 0;
};

static_assert(sizeof(DustManager::Particle) == 28, "the kernels read 28-byte grains");

}  // namespace game
