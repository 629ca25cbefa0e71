// One frame of a scene with 10,000 components that have frame steps and 10,000 running timed sequences;
// one frame of 10,000 components of which one in ten has a frame step, against a plain loop of virtual
// calls over those 1,000 only.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/EngineContext.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace engine;

// The plain loops must make the virtual calls they stand for: the compiler sees every class of this
// file and would otherwise call (or inline) the one override directly.
#if defined(__GNUC__) && !defined(__clang__)
#define BENCH_VIRTUAL_CALLS __attribute__((optimize("no-devirtualize", "no-devirtualize-speculatively")))
#else
#define BENCH_VIRTUAL_CALLS
#endif

namespace {

// The component loop alone: the context with no system.
EngineContext::Options NoSystems() {
    return EngineContext::Options::NoSystems();
}

class Ticker : public Component {
public:
    float value = 0.0f;

    /// The frame step called from outside the engine, for the plain loop to compare with.
    BENCH_VIRTUAL_CALLS void Tick() { Update(); }

protected:
    void Update() override { value += 1.0f; }
};

class Pulser : public Component {
public:
    int pulses = 0;

protected:
    void Start() override { StartSequence(Pulse()); }

private:
    Sequence Pulse() {
        for (;;) {
            ++pulses;
            co_await Wait(0.05f);
        }
    }
};

void FrameOf10kComponentsAnd10kSequences(benchmark::State& state) {
    EngineContext context(NoSystems());
    Engine& engine = context.GetEngine();
    for (int i = 0; i < 10000; ++i) {
        SceneObject& object = engine.ActiveScene().CreateObject("Object");
        object.AddComponent<Ticker>();
        object.AddComponent<Pulser>();
    }
    engine.Frame(1.0f / 60);  // start steps and the sequences' first steps
    for (auto _ : state)
        engine.Frame(1.0f / 60);
    state.counters["sequences"] = static_cast<double>(engine.Sequences().Count());
}
BENCHMARK(FrameOf10kComponentsAnd10kSequences)->Unit(benchmark::kMicrosecond);

// Has no step of its own: state, or steps run by a system.
class Idle : public Component {
public:
    float value = 0.0f;

protected:
    void OnEnable() override { value = 1.0f; }
};

// 10,000 objects with one component each; every tenth has a frame step.
void MakeOneInTen(Engine& engine, std::vector<Ticker*>& tickers) {
    for (int i = 0; i < 10000; ++i) {
        SceneObject& object = engine.ActiveScene().CreateObject("Object");
        if (i % 10 == 0)
            tickers.push_back(&object.AddComponent<Ticker>());
        else
            object.AddComponent<Idle>();
    }
}

void FrameOf10kComponentsOneInTenStepping(benchmark::State& state) {
    EngineContext context(NoSystems());
    Engine& engine = context.GetEngine();
    std::vector<Ticker*> tickers;
    MakeOneInTen(engine, tickers);
    engine.Frame(1.0f / 60);
    for (auto _ : state)
        engine.Frame(1.0f / 60);
}
BENCHMARK(FrameOf10kComponentsOneInTenStepping)->Unit(benchmark::kMicrosecond);

// The least the frame step of those 1,000 can cost: a plain loop of virtual calls over the same
// components, where they lie in memory, without the engine.
BENCH_VIRTUAL_CALLS void PlainVirtualLoopOverTheSame1000(benchmark::State& state) {
    EngineContext context(NoSystems());
    Engine& engine = context.GetEngine();
    std::vector<Ticker*> tickers;
    MakeOneInTen(engine, tickers);
    for (auto _ : state) {
        for (Ticker* ticker : tickers)
            ticker->Tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainVirtualLoopOverTheSame1000)->Unit(benchmark::kMicrosecond);

// The same number of virtual calls over objects that lie close together (the prefetcher's best case).
class Steppable {
public:
    virtual ~Steppable() = default;
    virtual void Step() = 0;
};
class Counter : public Steppable {
public:
    float value = 0.0f;
    void Step() override { value += 1.0f; }
};

BENCH_VIRTUAL_CALLS void PlainVirtualLoopOver1000(benchmark::State& state) {
    std::vector<std::unique_ptr<Steppable>> items;
    std::vector<std::unique_ptr<int[]>> padding;  // spreads the objects as the scene's other objects do
    for (int i = 0; i < 1000; ++i) {
        items.push_back(std::make_unique<Counter>());
        padding.push_back(std::make_unique<int[]>(64));
    }
    for (auto _ : state) {
        for (auto& item : items)
            item->Step();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainVirtualLoopOver1000)->Unit(benchmark::kMicrosecond);

}  // namespace
