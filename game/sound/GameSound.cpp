#include "game/sound/GameSound.h"

#include <array>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Time.h"
#include "engine/services/SavedSettings.h"

namespace game {

using engine::AudioClip;
using engine::ClipSynth;

namespace {
constexpr size_t EffectCount = 10;
// The hiss runs under everything else for seconds on end, so it sits below the one-shots.
constexpr float HissGain = 0.7f;
constexpr float SuctionGain = 0.6f;

// Each recipe is a few lines of synthesis; the seeds fix the noise so every run sounds the same.
ClipSynth::Samples FuseHiss() {
    // Bright noise (the low end taken away) with sparse crackles, looped without a seam.
    ClipSynth::Samples hiss = ClipSynth::Noise(1.05f, 11);
    ClipSynth::Samples body = hiss;
    ClipSynth::LowPass(body, 2500.0f);
    ClipSynth::Add(hiss, body, -1.0f);
    ClipSynth::LowPass(hiss, 7000.0f);  // takes the edge off the very top
    ClipSynth::Samples crackle = ClipSynth::Noise(0.004f, 12);
    for (int i = 0; i < 9; ++i)
        ClipSynth::Add(hiss, crackle, 1.5f,
                       0.05f + 0.109f * static_cast<float>(i) + 0.013f * static_cast<float>(i % 3));
    ClipSynth::MakeLoopable(hiss, 0.05f);
    ClipSynth::Normalize(hiss, 0.35f);
    return hiss;
}

ClipSynth::Samples Pickup() {
    // A quick upward glide with its octave: something gained.
    ClipSynth::Samples glide = ClipSynth::Chirp(0.18f, 520.0f, 1400.0f);
    ClipSynth::Add(glide, ClipSynth::Chirp(0.18f, 1040.0f, 2800.0f), 0.3f);
    ClipSynth::Envelope(glide, 0.005f, 0.07f);
    ClipSynth::Normalize(glide, 0.6f);
    return glide;
}

ClipSynth::Samples GemLanded() {
    // Two bell-like partials, the second a fourth above and a little later: a bright "ding".
    ClipSynth::Samples ding = ClipSynth::Chirp(0.3f, 1568.0f, 1568.0f);
    ClipSynth::Envelope(ding, 0.002f, 0.09f);
    ClipSynth::Samples upper = ClipSynth::Chirp(0.26f, 2093.0f, 2093.0f);
    ClipSynth::Envelope(upper, 0.002f, 0.07f);
    ClipSynth::Add(ding, upper, 0.7f, 0.04f);
    ClipSynth::Normalize(ding, 0.5f);
    return ding;
}

ClipSynth::Samples Explosion() {
    // Dark rumbling noise over a falling sub-bass thump.
    ClipSynth::Samples rumble = ClipSynth::Noise(1.3f, 21);
    ClipSynth::LowPass(rumble, 700.0f);
    ClipSynth::LowPass(rumble, 700.0f);
    ClipSynth::Envelope(rumble, 0.004f, 0.32f);
    ClipSynth::Normalize(rumble, 1.0f);
    ClipSynth::Samples thump = ClipSynth::Chirp(0.7f, 110.0f, 32.0f);
    ClipSynth::Envelope(thump, 0.002f, 0.2f);
    ClipSynth::Add(rumble, thump, 0.9f);
    ClipSynth::Normalize(rumble, 0.9f);
    return rumble;
}

ClipSynth::Samples Hit() {
    // A short thud: a low buzz under a clipped burst of noise.
    ClipSynth::Samples burst = ClipSynth::Noise(0.25f, 31);
    ClipSynth::LowPass(burst, 1800.0f);
    ClipSynth::Normalize(burst, 1.0f);
    ClipSynth::Add(burst, ClipSynth::Square(0.25f, 95.0f, 0.4f), 0.8f);
    ClipSynth::Envelope(burst, 0.002f, 0.05f);
    ClipSynth::Normalize(burst, 0.75f);
    return burst;
}

ClipSynth::Samples CountTick() {
    // Very short and soft: up to a hundred of them play in two seconds.
    ClipSynth::Samples tick = ClipSynth::Square(0.035f, 2300.0f, 0.6f);
    ClipSynth::Envelope(tick, 0.001f, 0.01f);
    ClipSynth::Normalize(tick, 0.3f);
    return tick;
}

ClipSynth::Samples Suction() {
    // A vacuum's roar: dark rushing noise with a motor's hum under it, looped without a seam.
    ClipSynth::Samples roar = ClipSynth::Noise(1.2f, 41);
    ClipSynth::LowPass(roar, 1200.0f);
    ClipSynth::Samples air = ClipSynth::Noise(1.2f, 42);
    ClipSynth::Samples low = air;
    ClipSynth::LowPass(low, 3000.0f);
    ClipSynth::Add(air, low, -1.0f);  // the hiss of the air at the nozzle
    ClipSynth::Add(roar, air, 0.35f);
    ClipSynth::Normalize(roar, 1.0f);
    ClipSynth::Add(roar, ClipSynth::Square(1.2f, 120.0f, 0.8f), 0.25f);
    ClipSynth::MakeLoopable(roar, 0.08f);
    ClipSynth::Normalize(roar, 0.35f);
    return roar;
}

ClipSynth::Samples GhostEaten() {
    // A falling slurp into the mouth, then a small pop: something swallowed.
    ClipSynth::Samples slurp = ClipSynth::Chirp(0.35f, 900.0f, 180.0f);
    ClipSynth::Add(slurp, ClipSynth::Chirp(0.35f, 1350.0f, 270.0f), 0.4f);
    ClipSynth::Envelope(slurp, 0.02f, 0.12f);
    ClipSynth::Samples pop = ClipSynth::Chirp(0.06f, 1800.0f, 2600.0f);
    ClipSynth::Envelope(pop, 0.002f, 0.02f);
    ClipSynth::Add(slurp, pop, 0.8f, 0.3f);
    ClipSynth::Normalize(slurp, 0.6f);
    return slurp;
}

ClipSynth::Samples Notes(const float* hz, int count, float step, float length) {
    // Bell-like notes one after another, each with its octave.
    ClipSynth::Samples tune;
    for (int i = 0; i < count; ++i) {
        ClipSynth::Samples note = ClipSynth::Chirp(length, hz[i], hz[i]);
        ClipSynth::Add(note, ClipSynth::Chirp(length, hz[i] * 2.0f, hz[i] * 2.0f), 0.3f);
        ClipSynth::Envelope(note, 0.004f, length * 0.35f);
        ClipSynth::Add(tune, note, 1.0f, step * static_cast<float>(i));
    }
    ClipSynth::Normalize(tune, 0.6f);
    return tune;
}

ClipSynth::Samples RoundWon() {
    // A rising major arpeggio: the floor is clean.
    const float hz[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    return Notes(hz, 4, 0.11f, 0.4f);
}

ClipSynth::Samples RoundLost() {
    // Three falling notes, slow and low: the round is lost.
    const float hz[] = {392.0f, 311.13f, 233.08f};
    return Notes(hz, 3, 0.22f, 0.6f);
}

std::shared_ptr<const AudioClip> Make(GameSound::Effect effect) {
    switch (effect) {
        case GameSound::Effect::FuseHiss:
            return std::make_shared<AudioClip>("fuse hiss", FuseHiss());
        case GameSound::Effect::Pickup:
            return std::make_shared<AudioClip>("pickup", Pickup());
        case GameSound::Effect::GemLanded:
            return std::make_shared<AudioClip>("gem landed", GemLanded());
        case GameSound::Effect::Explosion:
            return std::make_shared<AudioClip>("explosion", Explosion());
        case GameSound::Effect::Hit:
            return std::make_shared<AudioClip>("hit", Hit());
        case GameSound::Effect::CountTick:
            return std::make_shared<AudioClip>("count tick", CountTick());
        case GameSound::Effect::Suction:
            return std::make_shared<AudioClip>("suction", Suction());
        case GameSound::Effect::GhostEaten:
            return std::make_shared<AudioClip>("ghost eaten", GhostEaten());
        case GameSound::Effect::RoundWon:
            return std::make_shared<AudioClip>("round won", RoundWon());
        case GameSound::Effect::RoundLost:
            return std::make_shared<AudioClip>("round lost", RoundLost());
    }
    return nullptr;
}
}  // namespace

const std::shared_ptr<const AudioClip>& GameSound::Clip(Effect effect) {
    static std::array<std::shared_ptr<const AudioClip>, EffectCount> clips;
    std::shared_ptr<const AudioClip>& clip = clips[static_cast<size_t>(effect)];
    if (!clip)
        clip = Make(effect);
    return clip;
}

void GameSound::Prepare() {
    for (size_t i = 0; i < EffectCount; ++i)
        engine::Audio::Prepare(Clip(static_cast<Effect>(i)));
}

void GameSound::Play(Effect effect) {
    engine::Audio::Play(Clip(effect));
}

void GameSound::HoldFuseHiss() {
    // A paused game (its clock stopped) lets the hiss lapse; it comes back with the clock.
    if (engine::Time::TimeScale() > 0.0f)
        engine::Audio::HoldLoop(Clip(Effect::FuseHiss), HissGain);
}

void GameSound::HoldSuction() {
    if (engine::Time::TimeScale() > 0.0f)
        engine::Audio::HoldLoop(Clip(Effect::Suction), SuctionGain);
}

void GameSound::RestoreMute() {
    engine::Audio::SetMuted(engine::SavedSettings::GetInt(MutedKey) != 0);
}

void GameSound::ToggleMute() {
    const bool muted = !engine::Audio::Muted();
    engine::Audio::SetMuted(muted);
    engine::SavedSettings::SetInt(MutedKey, muted ? 1 : 0);
}

}  // namespace game
