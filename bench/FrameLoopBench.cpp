// One frame of a scene with 10,000 components that have frame steps and 10,000 running timed sequences.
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

}  // namespace
