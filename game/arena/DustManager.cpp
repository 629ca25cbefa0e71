/*
 * Steps a field of grains on the GPU and brings one number of it back to the CPU. Start sizes and
 * fills the buffers, binds them to the kernels, runs the layout kernel once and sends the first
 * read-back request. Each Update then passes the frame's values to the update kernel, dispatches
 * it, draws from the same position buffer and polls the read-back. The grain count ties it all
 * together: buffer sizes, dispatches and draw arguments come from it.
 */
#include "game/arena/DustManager.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "engine/compute/ComputeShaderFieldTraits.h"
#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/AssetFieldTraits.h"
#include "engine/render/Gizmos.h"
#include "engine/render/GpuCapabilities.h"
#include "engine/render/Graphics.h"
#include "game/arena/VacuumHead.h"
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"
#include "game/gpu/IndirectArguments.h"
#include "game/gpu/ParticleCount.h"

namespace game {

using ComputeShaderUtility::ComputeHelper;
using engine::GpuBuffer;

namespace {
/// The dust lies in a ball of this radius around the origin until the first kernel lays it out.
constexpr float StartRadius = 10.0f;
/// The draw's bounds: the instances may be anywhere in the arena.
constexpr float BoundsEdge = 1000.0f;
}  // namespace

void DustManager::Describe(engine::TypeBuilder<DustManager>& type) {
    type.Field("dustCompute", &DustManager::dustCompute)
        .Field("numParticles", &DustManager::numParticles, &CheckParticleCount<Particle>)
        .Field("softwareRasterizerParticles", &DustManager::softwareRasterizerParticles)
        .Field("instancedMaterial", &DustManager::instancedMaterial)
        .Field("mesh", &DustManager::mesh)
        .Field("size", &DustManager::size)
        .Field("vacuumMouth", &DustManager::vacuumMouth)
        .Field("attractRadius", &DustManager::attractRadius)
        .Field("attractForce", &DustManager::attractForce)
        .Field("spawnRegion", &DustManager::spawnRegion)
        .Field("spawnMap", &DustManager::spawnMap)
        .Field("updateProgress", &DustManager::updateProgress)
        .State("consumed", &DustManager::consumed_)
        .Required("dustCompute", &DustManager::dustCompute)
        .Required("instancedMaterial", &DustManager::instancedMaterial)
        .Required("mesh", &DustManager::mesh)
        .Required("spawnMap", &DustManager::spawnMap);
}

void DustManager::Start() {
    // The cap only ever lowers the count: with the default cap 100000 grains become 16384, while
    // 5000 stay 5000. It must come before the buffers, which are sized from the result.
    if (softwareRasterizerParticles > 0 && engine::GpuCapabilities::SoftwareRasterizer())
        numParticles = std::min(numParticles, softwareRasterizerParticles);
    // Looked up once, so a head created later is not picked up.
    vacuumHead = engine::SceneObject::FindComponentOfType<VacuumHead>();
    ComputeHelper::CreateStructuredBuffer<Particle>(particleBuffer, numParticles);
    ComputeHelper::CreateStructuredBuffer<glm::vec4>(positionBuffer, numParticles);

    // At 28 bytes a grain, 16384 grains make an upload of 458752 bytes, done this one time.
    std::vector<Particle> particles(static_cast<size_t>(numParticles));
    for (Particle& particle : particles)
        particle = Particle{engine::Random::InsideUnitSphere() * StartRadius, glm::vec3(0.0f), 1.0f};
    particleBuffer.SetData(std::span<const Particle>(particles));

    // Bindings belong to a kernel, hence the same two buffers are set for both. Those of the
    // layout kernel must be in place before its dispatch below.
    engine::ComputeShader& cs = *dustCompute;
    cs.SetBuffer(UpdateDustKernel, "particles", particleBuffer);
    cs.SetBuffer(UpdateDustKernel, "positions", positionBuffer);
    cs.SetTexture(InitDustKernel, "SpawnMap", *spawnMap);
    cs.SetBuffer(InitDustKernel, "particles", particleBuffer);
    cs.SetBuffer(InitDustKernel, "positions", positionBuffer);
    cs.SetInt("numParticles", numParticles);
    ComputeHelper::Dispatch(cs, numParticles, 1, 1, InitDustKernel);

    WriteIndirectArguments(argsBuffer, *mesh, 0, numParticles);

    // The counter starts from an explicit zero and is not reset by Update, so what is read back is
    // a total since the start, not a figure per frame.
    const std::array<uint32_t, 1> none{0};
    ComputeHelper::CreateStructuredBuffer<uint32_t>(numParticlesConsumedBuffer,
                                                    std::span<const uint32_t>(none));
    cs.SetBuffer(UpdateDustKernel, "numParticlesConsumed", numParticlesConsumedBuffer);
    // Starts the chain of read-backs: Update sends the next request only once it has found the
    // previous one done.
    RequestAsyncReadback();
    // The material reads the buffer that the kernels fill, so positions reach the draw without
    // passing through the CPU.
    instancedMaterial->SetBuffer("positionBuffer", &positionBuffer);
}

void DustManager::Update() {
    engine::ComputeShader& cs = *dustCompute;
    const engine::Transform& mouth = *vacuumMouth;
    cs.SetFloat("deltaTime", engine::Time::DeltaTime());
    // Two different points go to the kernel: attractorPos is this object's own position,
    // attractPos the mouth's.
    cs.SetVector("attractorPos", glm::vec4(GetTransform().Position(), 0.0f));
    // The count must not be raised in play: this dispatch follows the field, but the buffers and
    // draw arguments keep the size they got in Start.
    cs.SetInt("numParticles", numParticles);
    cs.SetFloat("size", size);
    cs.SetVector("attractPos", glm::vec4(mouth.Position(), 0.0f));
    cs.SetVector("xAxis", glm::vec4(mouth.Right(), 0.0f));
    cs.SetFloat("attractRadius", attractRadius);
    // Without a vacuum head the dust cannot tell whether to come: the step stops here.
    cs.SetFloat("attractForce", vacuumHead->InDustMode() ? attractForce : 0.0f);
    // Dispatched in both modes: outside dust mode only the force is zero, and the grains are still
    // stepped.
    ComputeHelper::Dispatch(cs, numParticles, 1, 1, UpdateDustKernel);

    const engine::Bounds bounds{glm::vec3(0.0f), glm::vec3(BoundsEdge * 0.5f)};
    engine::Graphics::DrawMeshInstancedIndirect(*mesh, 0, *instancedMaterial, bounds, argsBuffer, 0, true,
                                                true);

    // No second request is sent while one is pending. A failed or empty one leaves the last count
    // standing and is followed by a new one.
    if (updateProgress && readbackRequest.Done()) {
        if (!readbackRequest.HasError() && !readbackRequest.GetData<uint32_t>().empty())
            consumed_ = readbackRequest.GetData<uint32_t>()[0];
        RequestAsyncReadback();
    }
}

void DustManager::OnDestroy() {
    ComputeHelper::Release({&particleBuffer, &positionBuffer, &argsBuffer, &numParticlesConsumedBuffer});
    readbackRequest.Release();
}

void DustManager::DrawGizmos() {
    engine::Gizmos::color = engine::Color{1.0f, 0.92f, 0.016f, 1.0f};
    engine::Gizmos::DrawWireCube(glm::vec3(0.0f), glm::vec3(spawnRegion.x, spawnRegion.y, 0.0f));
}

void DustManager::RequestAsyncReadback() {
    readbackRequest.Request(numParticlesConsumedBuffer);
}

}  // namespace game
