// The synthesis of the game's effects: deterministic, in range, of the intended shape, and the six
// clips of the game fit for play (their length, loudness, a click-free end, a seamless hiss).
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "game/sound/GameSound.h"

using namespace engine;
using namespace game;

namespace {

float Peak(const ClipSynth::Samples& s) {
    // The peak is by magnitude, so a clip of -0.8 and 0.3 gives 0.8. An empty clip gives 0.
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::abs(v));
    return peak;
}

// Root mean square over the half-open range [from, to), summed in double so that long clips lose
// little precision. The range must not be empty, since the sum is divided by its length.
float Rms(const ClipSynth::Samples& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += s[i] * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

int Crossings(const ClipSynth::Samples& s) {
    int n = 0;
    // Zero counts as positive, so a pass through an exact zero such as -0.1, 0, 0.1 is one
    // crossing and not two.
    for (size_t i = 1; i < s.size(); ++i)
        n += (s[i - 1] < 0.0f) != (s[i] < 0.0f) ? 1 : 0;
    return n;
}

TEST(ClipSynth, NoiseIsTheSameForASeedDiffersBetweenSeedsAndStaysInRange) {
    const ClipSynth::Samples a = ClipSynth::Noise(0.1f, 7);
    EXPECT_EQ(a.size(), 4410u);
    EXPECT_EQ(a, ClipSynth::Noise(0.1f, 7));
    EXPECT_NE(a, ClipSynth::Noise(0.1f, 8));
    EXPECT_LE(Peak(a), 1.0f);
    // A uniform spread over [-1, 1] has variance 1/3, hence an RMS of about 0.577.
    EXPECT_NEAR(Rms(a, 0, a.size()), 1.0f / std::sqrt(3.0f), 0.02f) << "uniform in [-1, 1]";
}

TEST(ClipSynth, AChirpGlidesBetweenItsFrequencies) {
    // A steady 441 Hz over a second crosses zero 882 times.
    EXPECT_NEAR(Crossings(ClipSynth::Chirp(1.0f, 441.0f, 441.0f)), 882, 2);
    const ClipSynth::Samples glide = ClipSynth::Chirp(1.0f, 200.0f, 800.0f);
    const ClipSynth::Samples first(glide.begin(), glide.begin() + 4410);
    const ClipSynth::Samples last(glide.end() - 4410, glide.end());
    // A glide by a constant ratio from 200 to 800 Hz has risen by 4 to the power 0.05, about 1.07,
    // in the middle of the first tenth. That is 214 Hz, or about 43 crossings in 0.1 s.
    EXPECT_NEAR(Crossings(first), 2 * 0.1 * 200 * 1.07, 4) << "about 214 Hz over the first tenth";
    EXPECT_NEAR(Crossings(last), 2 * 0.1 * 800 / 1.07, 6) << "about 748 Hz over the last tenth";
}

TEST(ClipSynth, TheEnvelopeRisesFallsAndEndsAtZero) {
    // With every sample at 1, the result of Envelope is the envelope curve itself.
    ClipSynth::Samples s(static_cast<size_t>(0.5f * AudioClip::SampleRate), 1.0f);
    ClipSynth::Envelope(s, 0.01f, 0.1f);
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_NEAR(s[441], 1.0f, 1e-3f) << "the top after the attack";
    EXPECT_NEAR(s[441 + 4410], std::exp(-1.0f), 1e-3f) << "1/e one decay later";
    // The decay alone would still stand at about exp(-4.9), or 0.007, here, so an exact zero needs
    // the end to be brought down separately.
    EXPECT_EQ(s.back(), 0.0f);
}

TEST(ClipSynth, ALoopableClipContinuesFromItsEndIntoItsStart) {
    ClipSynth::Samples s = ClipSynth::Chirp(0.5f, 300.0f, 300.0f);
    // 0.5 s of 300 Hz ends mid-cycle: played round, the raw clip would jump.
    ClipSynth::Samples cut(s.begin(), s.begin() + 20000);
    // 20000 samples hold about 136.05 cycles of 300 Hz, while the full 22050 hold 150 whole ones
    // and would already join up.
    const float jumpBefore = std::abs(cut.back() - cut.front());
    ClipSynth::MakeLoopable(cut, 0.02f);
    EXPECT_EQ(cut.size(), 20000u - 882u);
    EXPECT_GT(jumpBefore, 0.2f);
    // Neighbouring samples of a 300 Hz sine differ by at most 2 pi * 300 / 44100, about 0.043, so
    // the seam may be hardly larger than an ordinary step.
    EXPECT_LT(std::abs(cut.back() - cut.front()), 0.05f);
}

struct EffectCase {
    GameSound::Effect effect;
    std::string name;
    float minSeconds;
    float maxSeconds;
    bool loops;
};

// The clip's name, not the case's bytes: test names stay the same from run to run.
void PrintTo(const EffectCase& c, std::ostream* out) {
    *out << c.name;
}

class GameEffects : public ::testing::TestWithParam<EffectCase> {};

// Without a PrintTo, GoogleTest shows such a struct as raw bytes, and those of a std::string can
// include an address that changes between runs.
TEST(GameEffectCases, PrintAsTheirNameSoThatTestNamesAreStable) {
    EXPECT_EQ(::testing::PrintToString(EffectCase{GameSound::Effect::Hit, "hit", 0, 1, false}), "hit");
}

TEST_P(GameEffects, AreShortAudibleInRangeAndEndQuietly) {
    const EffectCase& c = GetParam();
    // The reference does not keep the clip alive; it relies on GameSound holding on to the clip,
    // which the last check of the test supports.
    const AudioClip& clip = *GameSound::Clip(c.effect);
    const ClipSynth::Samples& s = clip.Samples();
    EXPECT_EQ(clip.Name(), c.name);
    EXPECT_GE(clip.Seconds(), c.minSeconds);
    EXPECT_LE(clip.Seconds(), c.maxSeconds);
    EXPECT_LE(Peak(s), 1.0f);
    EXPECT_GE(Peak(s), 0.25f);
    EXPECT_GT(Rms(s, 0, s.size() / 4), 0.03f) << "the start is heard";
    if (c.loops) {
        // A noisy clip has large steps everywhere, so the seam is measured against the clip's own
        // steepest step and not against a fixed limit.
        float steepest = 0.0f;
        for (size_t i = 1; i < s.size(); ++i)
            steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.back() - s.front()), steepest) << "the seam is like any other step";
    } else {
        EXPECT_EQ(s.back(), 0.0f) << "no click at the end";
    }
    EXPECT_EQ(&clip, GameSound::Clip(c.effect).get()) << "made once";
}

INSTANTIATE_TEST_SUITE_P(
    Clips, GameEffects,
    ::testing::Values(EffectCase{GameSound::Effect::FuseHiss, "fuse hiss", 0.9f, 1.1f, true},
                      EffectCase{GameSound::Effect::Pickup, "pickup", 0.1f, 0.3f, false},
                      EffectCase{GameSound::Effect::GemLanded, "gem landed", 0.2f, 0.4f, false},
                      EffectCase{GameSound::Effect::Explosion, "explosion", 1.0f, 1.5f, false},
                      EffectCase{GameSound::Effect::Hit, "hit", 0.1f, 0.3f, false},
                      EffectCase{GameSound::Effect::CountTick, "count tick", 0.02f, 0.05f, false},
                      EffectCase{GameSound::Effect::Suction, "suction", 1.0f, 1.3f, true},
                      EffectCase{GameSound::Effect::GhostEaten, "ghost eaten", 0.3f, 0.45f, false},
                      EffectCase{GameSound::Effect::RoundWon, "round won", 0.6f, 0.9f, false},
                      EffectCase{GameSound::Effect::RoundLost, "round lost", 0.9f, 1.2f, false}),
    [](const auto& test) {
        // Spaces are not allowed in GoogleTest names, so "fuse hiss" becomes "fusehiss". Names
        // must still differ once the spaces are gone.
        std::string name = test.param.name;
        std::erase(name, ' ');
        return name;
    });

}  // namespace
