#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Small deterministic synthesis for sound effects: the same call gives the same samples on every
/// machine (its own noise generator, no libm-dependent randomness), so clips need no files and tests
/// can compare them. Samples are mono at AudioClip::SampleRate; lengths are in seconds.
class ClipSynth {
public:
    using Samples = std::vector<float>;

    /// White noise in [-1, 1] from a xorshift generator seeded with `seed`.
    static Samples Noise(float seconds, uint32_t seed);
    /// A sine that glides exponentially from `startHz` to `endHz`.
    static Samples Chirp(float seconds, float startHz, float endHz);
    /// A square wave at `hz`, softened by `softness` in [0, 1] (1: nearly a sine).
    static Samples Square(float seconds, float hz, float softness);

    /// Linear rise over `attack` seconds, then an exponential fall that reaches 1/e after `decay`
    /// seconds; the last 5 ms fade to zero so that a clip never ends on a click.
    static void Envelope(Samples& samples, float attack, float decay);
    /// A one-pole low-pass at `cutoffHz`; run twice for a steeper slope.
    static void LowPass(Samples& samples, float cutoffHz);
    /// Adds `other` times `gain` onto `samples`, starting `offset` seconds in; `samples` grows to fit.
    static void Add(Samples& samples, const Samples& other, float gain, float offset = 0.0f);
    /// Scales so that the largest magnitude is `peak` (silence stays silence).
    static void Normalize(Samples& samples, float peak);
    /// Crossfades the last `seconds` into the start, so that the clip loops without a seam.
    static void MakeLoopable(Samples& samples, float seconds);
};

}  // namespace engine
