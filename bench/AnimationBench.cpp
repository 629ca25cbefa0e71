/*
 * Times engine frames while 10,000 tweens run at once, first with tweens that outlast the
 * benchmark, then with short ones that restart themselves. Both benchmarks build a fresh Field,
 * start one tween per object and run untimed frames, so that start-up work stays out of the timed
 * loop. They read the allocation counter before and after that loop, and a run whose timed frames
 * allocated at all is reported as an error.
 */
#include "engine/EngineContext.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Tween.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace engine;

constexpr int AnimationCount = 10000;
constexpr float FrameTime = 1.0f / 60.0f;

/// 10,000 objects, each with one animation of position, rotation or scale, some under a parent.
struct Field {
    static EngineContext::Options AnimationsOnly() {
        EngineContext::Options options;
        options.graphics = EngineContext::Graphics::None;
        options.input = false;
        options.physics = false;
        options.animationCapacity = AnimationCount;
        return options;
    }
    // Declared before the references below, which are initialised from it in this order.
    EngineContext context{AnimationsOnly()};
    Engine& engine = context.GetEngine();
    AnimationSystem& animations = *context.Animations();
    std::vector<Transform*> objects;

    Field() {
        Scene& scene = engine.ActiveScene();
        Transform* parent = &scene.CreateObject("Track").GetTransform();
        parent->SetPosition({0, 0, 5});
        // Parenting goes by i % 4 and the kind of tween by i % 3, so each kind occurs both with
        // and without a parent.
        for (int i = 0; i < AnimationCount; ++i) {
            objects.push_back(&scene.CreateObject("Hazard", i % 4 == 0 ? parent : nullptr).GetTransform());
        }
    }

    // The index alone picks kind and target, so every run does the same work: i = 49 rotates to y
    // = 176.4, i = 50 scales to 1.5.
    TweenHandle Start(int i, float duration) {
        Transform& t = *objects[static_cast<size_t>(i)];
        const float x = static_cast<float>(i % 100);
        switch (i % 3) {
            case 0:
                return Tween::MoveTo(t, {x, 0, 3}, duration);
            case 1:
                return Tween::RotateTo(t, {0, x * 3.6f, 0}, duration);
            default:
                return Tween::ScaleTo(t, glm::vec3(1.0f + x * 0.01f), duration);
        }
    }

    /// A leg of 0.2 to 0.5 s whose completion action starts the next one.
    void Shuttle(int i) {
        // The 30 different lengths spread the endings over many frames. The action captures this,
        // so the Field must stay in place while legs run.
        Start(i, 0.2f + 0.01f * static_cast<float>(i % 30)).OnComplete([this, i] { Shuttle(i); });
    }
};

void ReportAllocations(benchmark::State& state, long allocations) {
    state.counters["allocationsPerFrame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // The counter is an average, but a single allocation fails the run: one in 1,000 frames shows
    // as 0.001 and is still an error.
    if (allocations != 0)
        state.SkipWithError("a steady-state frame allocated");
}

/// Every animation moves in every frame; none ends.
void BM_Animate10000Running(benchmark::State& state) {
    Field field;
    // A million seconds is 60 million frames of 1/60 s, so no tween ends while timing.
    for (int i = 0; i < AnimationCount; ++i)
        field.Start(i, 1.0e6f);
    field.engine.Frame(FrameTime);  // every animation begins

    const long before = static_cast<long>(engine::AllocationCounter::Count());
    for (auto _ : state)
        field.engine.Frame(FrameTime);
    // The difference is taken before the call, so what reporting itself allocates is not counted.
    ReportAllocations(state, static_cast<long>(engine::AllocationCounter::Count()) - before);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * AnimationCount);
}
BENCHMARK(BM_Animate10000Running)->Unit(benchmark::kMicrosecond);

/// Short legs whose completion actions start the next: animations end and begin in every frame.
void BM_Animate10000Shuttling(benchmark::State& state) {
    Field field;
    for (int i = 0; i < AnimationCount; ++i)
        field.Shuttle(i);
    // These frames cover one second against a longest leg of 0.49 s, so completions and restarts
    // have already happened before counting starts.
    for (int frame = 0; frame < 60; ++frame)
        field.engine.Frame(FrameTime);  // storage at its working size

    const long before = static_cast<long>(engine::AllocationCounter::Count());
    for (auto _ : state)
        field.engine.Frame(FrameTime);
    ReportAllocations(state, static_cast<long>(engine::AllocationCounter::Count()) - before);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * AnimationCount);
}
BENCHMARK(BM_Animate10000Shuttling)->Unit(benchmark::kMicrosecond);

}  // namespace
