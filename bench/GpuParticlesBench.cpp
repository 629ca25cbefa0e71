// The arena's GPU work on llvmpipe with two rasterizer threads: the dust update at three field sizes
// beside a kernel that moves the same bytes without the law, and the post-processing chain at
// 720 x 1280 beside a plain full-screen copy. Each iteration waits for the GPU (glFinish), so the
// time is what the work costs, not what it takes to submit.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/EngineTypes.h"
#include "engine/compute/ComputeShader.h"
#include "engine/core/Random.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/services/ResourceStore.h"
#include "game/GameRegistry.h"
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"
#include "game/gpu/DustManager.h"
#include "game/gpu/FXAAEffect.h"
#include "game/gpu/ScreenCol.h"

using ComputeShaderUtility::ComputeHelper;

namespace {

/// Bytes one grain moves in an update: its record read and written, its positions entry written.
constexpr int64_t BytesPerGrain = 28 + 28 + 16;

std::unique_ptr<engine::GraphicsContext> Context(int width, int height) {
    setenv("LP_NUM_THREADS", "2", 1);  // read by Mesa when the context is made
    engine::ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
    return engine::GraphicsContext::CreateHeadless(width, height);
}

/// Runs one dust kernel over `count` grains lying around a mouth that pulls (the update) or over the
/// same buffers without the law (the copy).
void RunField(benchmark::State& state, const char* shaderName, int kernel) {
    auto context = Context(64, 64);
    const int count = static_cast<int>(state.range(0));
    {
        engine::ComputeShader cs = engine::ComputeShader::Load(shaderName);
        std::vector<DustManager::Particle> grains(static_cast<size_t>(count));
        for (DustManager::Particle& grain : grains)
            grain = {engine::Random::InsideUnitSphere() * 6.0f * glm::vec3(1, 0, 1) + glm::vec3(0, 0.02f, 0),
                     glm::vec3(0.0f), 1.0f};
        engine::GpuBuffer particles;
        engine::GpuBuffer positions;
        engine::GpuBuffer consumed;
        ComputeHelper::CreateAndSetBuffer<DustManager::Particle>(
            particles, std::span<const DustManager::Particle>(grains), cs, "particles", kernel);
        ComputeHelper::CreateAndSetBuffer<glm::vec4>(positions, count, cs, "positions", kernel);
        ComputeHelper::CreateAndSetBuffer<uint32_t>(consumed, 1, cs, "numParticlesConsumed", kernel);
        cs.SetInt("numParticles", count);
        cs.SetFloat("deltaTime", 1.0f / 60.0f);
        cs.SetFloat("size", 0.035f);
        cs.SetVector("attractPos", glm::vec4(0.5f, 0.75f, 0.5f, 0.0f));
        cs.SetVector("xAxis", glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        cs.SetFloat("attractRadius", 1.6f);
        cs.SetFloat("attractForce", 40.0f);
        for (auto _ : state) {
            ComputeHelper::Dispatch(cs, count, 1, 1, kernel);
            glFinish();
        }
        state.SetItemsProcessed(state.iterations() * count);
        state.SetBytesProcessed(state.iterations() * count * BytesPerGrain);
    }
}

void DustUpdate(benchmark::State& state) {
    RunField(state, "Dust", DustManager::UpdateDustKernel);
}
void DustSizedCopy(benchmark::State& state) {
    RunField(state, "test/DustCopy", 0);
}

void PostProcessingChain(benchmark::State& state) {
    auto context = Context(720, 1280);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    {
        FXAAEffect fxaa;
        fxaa.shader = engine::Shader::Find("FXAA");
        ScreenCol colour;
        colour.shader = engine::Shader::Find("ScreenCol");
        colour.red = 0.25f;
        engine::RenderTexture source(720, 1280);
        engine::RenderTexture target(720, 1280);
        for (auto _ : state) {
            engine::RenderTexture& antiAliased = fxaa.Render(source);
            engine::RenderTexture& tinted = colour.Render(antiAliased);
            engine::Graphics::Blit(tinted, &target);
            fxaa.Release();
            colour.Release();
            glFinish();
        }
    }
}

void FullScreenCopy(benchmark::State& state) {
    auto context = Context(720, 1280);
    {
        engine::RenderTexture source(720, 1280);
        engine::RenderTexture target(720, 1280);
        for (auto _ : state) {
            engine::Graphics::Blit(source, &target);
            glFinish();
        }
    }
}

}  // namespace

BENCHMARK(DustUpdate)->Arg(16384)->Arg(262144)->Arg(1048576)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DustSizedCopy)->Arg(16384)->Arg(262144)->Arg(1048576)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PostProcessingChain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FullScreenCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
