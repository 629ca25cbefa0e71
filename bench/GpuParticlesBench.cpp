// The arena's GPU work on llvmpipe with two rasterizer threads: the dust update at three field sizes
// beside a kernel that moves the same bytes without the law, and the post-processing chain at
// 720 x 1280 beside a plain full-screen copy. Each iteration waits for the GPU (glFinish), so the
// time is what the work costs, not what it takes to submit. Then the arena scene itself, while ghosts
// come and go: what its frames dispatch, draw, allocate and create.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/compute/ComputeShader.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/ComponentHooks.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Gles.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ResourceStore.h"
#include "game/GameRegistry.h"
#include "game/arena/DustManager.h"
#include "game/arena/Ghost.h"
#include "game/arena/GhostSpawner.h"
#include "game/arena/GhostSwarmPool.h"
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"
#include "game/gpu/FXAAEffect.h"
#include "game/gpu/PostProcessingManager.h"
#include "game/gpu/ScreenCol.h"

using game::ComputeShaderUtility::ComputeHelper;

namespace {

using namespace game;

/// Bytes one grain moves in an update: its record read and written, its positions entry written.
constexpr int64_t BytesPerGrain = 28 + 28 + 16;

/// A headless engine context of `width` x `height` with `options`' systems (by default none).
std::unique_ptr<engine::EngineContext> Context(
    int width, int height,
    engine::EngineContext::Options options = engine::EngineContext::Options::NoSystems()) {
    setenv("LP_NUM_THREADS", "2", 1);  // read by Mesa when the context is made
    engine::ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
    options.graphics = engine::EngineContext::Graphics::Headless;
    options.width = width;
    options.height = height;
    return std::make_unique<engine::EngineContext>(options);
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

/// The arena camera's chain as its image hook runs it (FXAA in its two passes, then the screen
/// colour), into a 720x1280 target that stands for the screen; argument 1 with the tint flashing
/// (red 0.25), 0 with the tint at rest, which the chain skips.
void PostProcessingChain(benchmark::State& state) {
    auto context = Context(720, 1280);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    {
        auto fxaa = std::make_shared<FXAAEffect>();
        fxaa->shader = engine::Shader::Find("FXAA");
        auto colour = std::make_shared<ScreenCol>();
        colour->shader = engine::Shader::Find("ScreenCol");
        colour->red = state.range(0) != 0 ? 0.25f : 0.0f;
        PostProcessingManager chain;
        chain.effects = {fxaa, colour};
        engine::RenderTexture source(720, 1280);
        engine::RenderTexture target(720, 1280);
        for (auto _ : state) {
            engine::ComponentHooks::RenderImage(chain, source, target);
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

/// The arena scene as the game loads it, drawn small (the counts do not depend on the size), with a
/// ghost spawned every quarter of a second and each destroyed half a second after its spawn, as if
/// eaten: two or three alive at a time, all through the scene's own spawner and its swarms. One
/// iteration is one frame of 1/60 s, after two seconds of warm-up.
void ArenaGhostsComeAndGo(benchmark::State& state) {
    constexpr float FrameTime = 1.0f / 60.0f;
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::Random::InitState(2024);
    {
        engine::EngineContext::Options options;
        options.ui = false;
        options.animations = false;
        options.assets = std::filesystem::path(FUSE_SOURCE_DIR) / "assets";
        auto context = Context(180, 320, options);
        engine::Engine& engine = context->GetEngine();
        engine::SceneManager& scenes = *context->Scenes();
        scenes.LoadNow(scenes.ResolveScene("arena"));
        engine::Scene& scene = engine.ActiveScene();
        GhostSpawner& spawner = *scene.FindPath("Ghost Spawner")->GetComponent<GhostSpawner>();
        spawner.delayBetweenSpawnsStart = spawner.delayBetweenSpawnsEnd = 0.25f;

        // Returns the ghosts alive before the frame: each of them runs its frame step in it.
        int64_t killed = 0;
        const auto frame = [&]() {
            int ghosts = 0;
            for (const auto& object : scene.Objects()) {
                if (const Ghost* ghost = object->GetComponent<Ghost>()) {
                    ++ghosts;
                    if (ghost->TimeSinceSpawn() > 0.5f) {
                        engine::Destroy(*object);  // goes at the end of the next frame
                        ++killed;
                    }
                }
            }
            engine.Frame(FrameTime);
            return ghosts;
        };
        while (engine::Time::GameClock() < static_cast<double>(spawner.initialDelay) + 2.0)
            frame();
        const int liveGlObjects = engine::RenderStats::LiveGlObjects();
        killed = 0;
        int64_t systems = 0;
        int64_t dispatches = 0;
        int64_t indirectDraws = 0;
        int64_t framesOffOne = 0;
        int64_t glObjectsCreated = 0;
        uint64_t allocations = 0;
        uint64_t mostAllocations = 0;
        for (auto _ : state) {
            const uint64_t before = engine::AllocationCounter::Count();
            const int particleSystems = 1 + frame();
            const uint64_t made = engine::AllocationCounter::Count() - before;
            allocations += made;
            mostAllocations = std::max(mostAllocations, made);
            systems += particleSystems;
            dispatches += engine::RenderStats::ComputeDispatches();
            indirectDraws += engine::RenderStats::IndirectDraws();
            framesOffOne += engine::RenderStats::ComputeDispatches() != particleSystems;
            glObjectsCreated += engine::RenderStats::GlObjectsCreated();
        }
        const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["particle systems per frame"] = static_cast<double>(systems) / frames;
        state.counters["dispatches per system"] =
            static_cast<double>(dispatches) / static_cast<double>(std::max<int64_t>(systems, 1));
        state.counters["indirect draws per system"] =
            static_cast<double>(indirectDraws) / static_cast<double>(std::max<int64_t>(systems, 1));
        state.counters["frames not one dispatch a system"] = static_cast<double>(framesOffOne);
        state.counters["allocations per frame"] = static_cast<double>(allocations) / frames;
        state.counters["allocations in a frame at most"] = static_cast<double>(mostAllocations);
        state.counters["GL objects created"] = static_cast<double>(glObjectsCreated);
        state.counters["live GL objects change"] =
            static_cast<double>(engine::RenderStats::LiveGlObjects() - liveGlObjects);
        state.counters["ghosts killed"] = static_cast<double>(killed);
        state.counters["swarms made"] = spawner.Swarms() != nullptr ? spawner.Swarms()->Size() : 0;
        engine.ReplaceScene(std::make_unique<engine::Scene>("Closed"));
        ComputeHelper::ReleaseShaders();  // while their GL context lives
    }
}

}  // namespace

BENCHMARK(DustUpdate)->Arg(16384)->Arg(262144)->Arg(1048576)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DustSizedCopy)->Arg(16384)->Arg(262144)->Arg(1048576)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PostProcessingChain)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FullScreenCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ArenaGhostsComeAndGo)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
