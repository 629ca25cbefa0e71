// The mixer's cost per device buffer (1024 samples, about 23 ms of sound), every voice busy under the
// fuse's hiss, and a second of the kind of synthesis the game's clips are made of at first use.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/AllocationCounter.h"
#include "game/sound/GameSound.h"

namespace {

using namespace game;

void BM_MixBufferEveryVoiceBusy(benchmark::State& state) {
    engine::AudioMixer mixer;
    auto explosion = GameSound::Clip(GameSound::Effect::Explosion);
    mixer.SetLoop(GameSound::Clip(GameSound::Effect::FuseHiss));
    std::vector<int16_t> buffer(1024);
    const long before = static_cast<long>(engine::AllocationCounter::Count());
    for (auto _ : state) {
        // Keep every voice busy: the explosion is the longest clip, restarted as voices free up.
        while (mixer.ActiveVoices() < engine::AudioMixer::VoiceCount)
            mixer.Play(explosion);
        mixer.Mix(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["allocationsPerBuffer"] =
        static_cast<double>(static_cast<long>(engine::AllocationCounter::Count()) - before) /
        static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_MixBufferEveryVoiceBusy)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseOneSecondOfShapedNoise(benchmark::State& state) {
    for (auto _ : state) {
        engine::ClipSynth::Samples noise = engine::ClipSynth::Noise(1.0f, 21);
        engine::ClipSynth::LowPass(noise, 700.0f);
        engine::ClipSynth::LowPass(noise, 700.0f);
        engine::ClipSynth::Envelope(noise, 0.004f, 0.3f);
        engine::ClipSynth::Normalize(noise, 0.9f);
        benchmark::DoNotOptimize(noise.data());
    }
}
BENCHMARK(BM_SynthesiseOneSecondOfShapedNoise)->Unit(benchmark::kMicrosecond);

}  // namespace
