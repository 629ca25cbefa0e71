// The mixer without a device: clips mixed into a buffer play, end, overlap, loop, give way when every
// voice is busy, and mute or volume shape what comes out.
#include "engine/audio/AudioMixer.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"

using namespace engine;

namespace {

// A flat clip makes the expected mix simple addition: any sample is the sum of the values of the
// clips still sounding.
std::shared_ptr<const AudioClip> Constant(float value, size_t length, const std::string& name = "c") {
    return std::make_shared<AudioClip>(name, std::vector<float>(length, value));
}

// Each sample tells its own position, 0.03 being the third. It starts at 0.01, not 0, so the first
// sample can't pass for silence.
std::shared_ptr<const AudioClip> Ramp(size_t length) {
    std::vector<float> samples(length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = 0.01f * static_cast<float>(i + 1);
    return std::make_shared<AudioClip>("ramp", std::move(samples));
}

std::vector<float> MixOut(AudioMixer& mixer, size_t count) {
    // Filled with a value no mix can give, so a sample that Mix leaves unwritten shows up as a
    // failure, even where silence is expected.
    std::vector<float> out(count, 99.0f);
    mixer.Mix(out);
    return out;
}

// The setup is a plain function pointer, so its lambdas can't capture anything and must build
// their clips themselves.
struct MixCase {
    std::string name;
    /// Sets up the mixer; the expected samples follow.
    void (*setup)(AudioMixer&);
    // Its length also sets how many samples are mixed. Trailing zeros therefore check that a clip
    // or loop has really ended.
    std::vector<float> expected;
};

// The case's name, not its bytes: test names stay the same from run to run.
void PrintTo(const MixCase& c, std::ostream* out) {
    *out << c.name;
}

class AudioMixing : public ::testing::TestWithParam<MixCase> {};

TEST(AudioMixingCases, PrintAsTheirNameSoThatTestNamesAreStable) {
    // GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside MixCase.
    EXPECT_EQ(::testing::PrintToString(MixCase{"Silence", [](AudioMixer&) {}, {0}}), "Silence");
}

TEST_P(AudioMixing, GivesTheExpectedSamples) {
    const MixCase& c = GetParam();
    AudioMixer mixer;
    c.setup(mixer);
    const std::vector<float> out = MixOut(mixer, c.expected.size());
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << "sample " << i;
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioMixing,
    ::testing::Values(
        MixCase{"NothingPlayingIsSilence", [](AudioMixer&) {}, {0, 0, 0}},
        MixCase{"AClipPlaysThenEnds", [](AudioMixer& m) { m.Play(Ramp(3)); }, {0.01f, 0.02f, 0.03f, 0, 0}},
        MixCase{"GainScalesAClip", [](AudioMixer& m) { m.Play(Constant(0.4f, 2), 0.5f); }, {0.2f, 0.2f, 0}},
        MixCase{"OverlappingClipsAdd",
                [](AudioMixer& m) {
                    m.Play(Constant(0.1f, 4));
                    m.Play(Constant(0.2f, 2));
                },
                {0.3f, 0.3f, 0.1f, 0.1f, 0}},
        MixCase{"TheSameClipTwiceIsTwoVoices",
                [](AudioMixer& m) {
                    auto clip = Constant(0.25f, 2);
                    // Each Play takes a voice with its own position, though both share one clip:
                    // 0.25 + 0.25 = 0.5.
                    m.Play(clip);
                    m.Play(clip);
                },
                {0.5f, 0.5f, 0}},
        MixCase{"TheSumIsClamped",
                [](AudioMixer& m) {
                    m.Play(Constant(0.8f, 2));
                    m.Play(Constant(0.8f, 2));
                    // The full sum is 0.8 + 0.8 - 0.3 = 1.3, limited to 1. Limiting after the
                    // first two clips would give 0.7 instead, so the limit must come last.
                    m.Play(Constant(-0.3f, 3));
                },
                {1.0f, 1.0f, -0.3f}},
        MixCase{"ALoopWrapsAround",
                [](AudioMixer& m) { m.SetLoop(Ramp(3)); },
                {0.01f, 0.02f, 0.03f, 0.01f, 0.02f, 0.03f, 0.01f}},
        MixCase{"AHeldLoopStopsWhenItsHoldRunsOut",
                [](AudioMixer& m) { m.SetLoop(Constant(0.1f, 2), 1.0f, 3); },
                {0.1f, 0.1f, 0.1f, 0, 0}},
        MixCase{"AskingAgainRenewsTheHold",
                [](AudioMixer& m) {
                    auto clip = Constant(0.1f, 2);
                    m.SetLoop(clip, 1.0f, 1);
                    // The hold counts samples, and the new one replaces the old instead of adding
                    // to it: four samples sound, not five.
                    m.SetLoop(clip, 1.0f, 4);
                },
                {0.1f, 0.1f, 0.1f, 0.1f, 0}},
        MixCase{"ALoopUnderAClip",
                [](AudioMixer& m) {
                    m.SetLoop(Constant(0.1f, 2));
                    m.Play(Constant(0.5f, 1));
                },
                {0.6f, 0.1f, 0.1f}},
        MixCase{"MutedIsSilenceWhateverPlays",
                [](AudioMixer& m) {
                    m.SetLoop(Constant(0.1f, 2));
                    m.Play(Constant(0.5f, 4));
                    m.SetMuted(true);
                },
                {0, 0, 0, 0, 0}},
        MixCase{"VolumeScalesTheSum",
                [](AudioMixer& m) {
                    m.Play(Constant(0.4f, 2));
                    m.SetLoop(Constant(0.2f, 5));
                    // The volume applies to clips and loop alike: (0.4 + 0.2) × 0.5 = 0.3, then
                    // the loop alone at 0.1.
                    m.SetVolume(0.5f);
                },
                {0.3f, 0.3f, 0.1f}},
        MixCase{"VolumeIsClampedToOne",
                [](AudioMixer& m) {
                    m.Play(Constant(0.4f, 1));
                    // Unlimited, a volume of 3 would give 1.2, cut to 1 by the limit on the sum.
                    // The expected 0.4 shows that the volume itself is limited.
                    m.SetVolume(3.0f);
                },
                {0.4f, 0}},
        MixCase{"AnEmptyOrMissingClipPlaysNothing",
                [](AudioMixer& m) {
                    m.Play(nullptr);
                    m.Play(Constant(0.5f, 0));
                    // A loop without samples has no position to wrap to, so it has to be treated
                    // as no loop.
                    m.SetLoop(Constant(0.5f, 0));
                },
                {0, 0}}),
    [](const auto& test) { return test.param.name; });

TEST(AudioMixer, MutingHalfwayDoesNotHoldTheClipBackForLater) {
    AudioMixer mixer;
    mixer.Play(Ramp(6));
    EXPECT_NEAR(MixOut(mixer, 2)[1], 0.02f, 1e-6f);
    mixer.SetMuted(true);
    // Positions advance while muted: samples 3 and 4 pass unheard, and the next mix starts at the
    // fifth, 0.05.
    EXPECT_EQ(MixOut(mixer, 2), std::vector<float>(2, 0.0f));
    mixer.SetMuted(false);
    const std::vector<float> rest = MixOut(mixer, 3);
    EXPECT_NEAR(rest[0], 0.05f, 1e-6f) << "the muted samples went by";
    EXPECT_NEAR(rest[1], 0.06f, 1e-6f);
    EXPECT_EQ(rest[2], 0.0f);
    // The clip ran out during the last mix, which must also have freed its voice.
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(AudioMixer, AskingForTheSameLoopAgainKeepsItsPlaceAndANewLoopStartsOver) {
    AudioMixer mixer;
    auto ramp = Ramp(4);
    mixer.SetLoop(ramp);
    MixOut(mixer, 2);
    mixer.SetLoop(ramp);
    EXPECT_NEAR(MixOut(mixer, 1)[0], 0.03f, 1e-6f);
    // Same name and same samples, but another object. The loop is recognised by the clip object,
    // not by its contents, so this one starts from 0.01.
    mixer.SetLoop(Ramp(4));
    EXPECT_NEAR(MixOut(mixer, 1)[0], 0.01f, 1e-6f);
    mixer.SetLoop(nullptr);
    EXPECT_EQ(mixer.Loop(), nullptr);
    EXPECT_EQ(MixOut(mixer, 2), std::vector<float>(2, 0.0f));
}

TEST(AudioMixer, WhenEveryVoiceIsBusyTheOneNearestItsEndGivesWay) {
    AudioMixer mixer;
    // Voice i plays 10 + i samples of 0.01; the shortest (10 samples) has the least left.
    for (int i = 0; i < AudioMixer::VoiceCount; ++i)
        mixer.Play(Constant(0.01f, static_cast<size_t>(10 + i)));
    ASSERT_EQ(mixer.ActiveVoices(), AudioMixer::VoiceCount);
    // With no voice free, this clip has to replace one. The voice count stays the same and the new
    // clip is not dropped.
    mixer.Play(Constant(0.5f, 30));
    EXPECT_EQ(mixer.ActiveVoices(), AudioMixer::VoiceCount);
    const std::vector<float> out = MixOut(mixer, 30);
    EXPECT_NEAR(out[0], 0.5f + 0.01f * (AudioMixer::VoiceCount - 1), 1e-5f);
    // Index 10 is what tells which voice went. The 10-sample clip would be over by now, so had
    // another been replaced, the sum would be 0.01 lower. Index 0 can't show this.
    EXPECT_NEAR(out[10], 0.5f + 0.01f * (AudioMixer::VoiceCount - 1), 1e-5f) << "the 10-sample clip went";
    // The longest of the first clips has VoiceCount + 9 samples, so this holds only while
    // VoiceCount is at most 20.
    EXPECT_NEAR(out[29], 0.5f, 1e-6f) << "the newest clip plays to its end";
}

TEST(AudioMixer, SixteenBitOutputIsTheSameMixScaled) {
    AudioMixer mixer;
    mixer.Play(Constant(0.5f, 2));
    mixer.Play(Constant(-1.0f, 3));
    std::vector<int16_t> out(4, 7);
    mixer.Mix(out);
    // The sum -0.5 times 32767 is -16383.5, and the fraction is dropped. Full scale is -32767, not
    // -32768. The last 7 is overwritten with silence.
    EXPECT_EQ(out, (std::vector<int16_t>{-16383, -16383, -32767, 0}));
}

TEST(AudioMixer, StopAllSilencesEveryVoiceAndTheLoop) {
    AudioMixer mixer;
    mixer.Play(Constant(0.3f, 10));
    mixer.SetLoop(Constant(0.2f, 10));
    // Both sources are stopped before they have run out, so the silence below can't come from
    // clips that simply ended.
    mixer.StopAll();
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(mixer.Loop(), nullptr);
    EXPECT_EQ(MixOut(mixer, 3), std::vector<float>(3, 0.0f));
}

}  // namespace
