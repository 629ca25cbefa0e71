// One frame of a scene with 10,000 components that have frame steps and 10,000 running timed sequences;
// one frame of 10,000 components of which one in ten has a frame step, against a plain loop of virtual
// calls over those 1,000 only.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

class Ticker : public Component {
public:
    float value = 0.0f;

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
    Engine engine;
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

void FrameOf10kComponentsOneInTenStepping(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10000; ++i) {
        SceneObject& object = engine.ActiveScene().CreateObject("Object");
        if (i % 10 == 0)
            object.AddComponent<Ticker>();
        else
            object.AddComponent<Idle>();
    }
    engine.Frame(1.0f / 60);
    for (auto _ : state)
        engine.Frame(1.0f / 60);
}
BENCHMARK(FrameOf10kComponentsOneInTenStepping)->Unit(benchmark::kMicrosecond);

// What the frame step of those 1,000 components costs at the least: a virtual call on each, the
// objects allocated one by one as components are.
class Steppable {
public:
    virtual ~Steppable() = default;
    virtual void Step() = 0;
};
class Counter final : public Steppable {
public:
    float value = 0.0f;
    void Step() override { value += 1.0f; }
};

void PlainVirtualLoopOver1000(benchmark::State& state) {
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
