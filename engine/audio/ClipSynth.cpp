/*
 * Builds sound effects as plain sample vectors. Noise, Chirp and Square generate a new vector, and
 * the other functions reshape one in place, so a sound is made by chaining them. Lengths are given
 * in seconds and turned into sample counts by Count, where a negative time counts as zero.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
constexpr float Rate = static_cast<float>(AudioClip::SampleRate);
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

size_t Count(float seconds) {
    return static_cast<size_t>(std::max(0.0f, seconds) * Rate);
}
}  // namespace

ClipSynth::Samples ClipSynth::Noise(float seconds, uint32_t seed) {
    Samples out(Count(seconds));
    // Xorshift never leaves a state of zero, so a zero seed is replaced.
    uint32_t state = seed != 0 ? seed : 0x9e3779b9u;
    for (float& sample : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits, 0 to 16777215, divided by 2^23 give 0 up to just under 2, hence samples
        // in [-1, 1).
        sample = static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    return out;
}

ClipSynth::Samples ClipSynth::Chirp(float seconds, float startHz, float endHz) {
    Samples out(Count(seconds));
    // The pitch moves by equal ratios in equal times: from 200 to 800 Hz the ratio is 4, and
    // halfway the pitch is 200 * 4^0.5 = 400 Hz. startHz must not be zero.
    const float ratio = endHz / startHz;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(std::max<size_t>(out.size(), 1));
        out[i] = std::sin(static_cast<float>(phase));
        // Summing the phase step by step keeps the wave continuous while the frequency changes.
        phase += TwoPi * startHz * std::pow(ratio, t) / Rate;
    }
    return out;
}

ClipSynth::Samples ClipSynth::Square(float seconds, float hz, float softness) {
    Samples out(Count(seconds));
    // Softness 1 gives a drive of 1, close to a sine; softness 0 gives 21, close to a square.
    // Dividing by tanh(drive) keeps the peak at 1 either way.
    const float drive = 1.0f + 20.0f * (1.0f - std::clamp(softness, 0.0f, 1.0f));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = std::tanh(drive * std::sin(TwoPi * hz * static_cast<float>(i) / Rate)) / std::tanh(drive);
    return out;
}

void ClipSynth::Envelope(Samples& samples, float attack, float decay) {
    const size_t rise = Count(attack);
    // The last 5 ms fade to exactly zero, since the final sample has left = 1, so the end does not
    // click.
    const size_t tail = std::min(Count(0.005f), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // With no attack, rise is 0 and the division is never reached. After the rise, the gain
        // falls to about 0.37 in decay seconds.
        float gain = i < rise ? static_cast<float>(i) / static_cast<float>(rise)
                              : std::exp(-static_cast<float>(i - rise) / (Rate * decay));
        const size_t left = samples.size() - i;
        if (left <= tail)
            gain *= static_cast<float>(left - 1) / static_cast<float>(tail);
        samples[i] *= gain;
    }
}

void ClipSynth::LowPass(Samples& samples, float cutoffHz) {
    const float a = 1.0f - std::exp(-TwoPi * cutoffHz / Rate);
    float y = 0.0f;
    for (float& sample : samples) {
        y += a * (sample - y);
        sample = y;
    }
}

void ClipSynth::Add(Samples& samples, const Samples& other, float gain, float offset) {
    const size_t start = Count(offset);
    if (samples.size() < start + other.size())
        samples.resize(start + other.size(), 0.0f);
    for (size_t i = 0; i < other.size(); ++i)
        samples[start + i] += other[i] * gain;
}

void ClipSynth::Normalize(Samples& samples, float peak) {
    float largest = 0.0f;
    for (float sample : samples)
        largest = std::max(largest, std::abs(sample));
    // Silence has no peak to scale by and stays as it is.
    if (largest == 0.0f)
        return;
    for (float& sample : samples)
        sample *= peak / largest;
}

void ClipSynth::MakeLoopable(Samples& samples, float seconds) {
    // At most half the samples, so the blended head and the tail it takes from never overlap.
    const size_t overlap = std::min(Count(seconds), samples.size() / 2);
    if (overlap == 0)
        return;
    const size_t keep = samples.size() - overlap;
    for (size_t i = 0; i < overlap; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(overlap);
        // With 1000 samples and an overlap of 100, sample 0 becomes old sample 900, which
        // naturally follows sample 899, the new last one. The blend then returns to the original
        // head.
        samples[i] = samples[i] * w + samples[keep + i] * (1.0f - w);
    }
    samples.resize(keep);
}

}  // namespace engine
