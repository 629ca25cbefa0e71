#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace engine {

class AudioClip;

/// Adds up a few voices of short clips, plus one looping voice, into mono output at
/// AudioClip::SampleRate. It knows nothing of devices: the audio output calls Mix from its thread,
/// and tests call it into a buffer. Not thread-safe: the caller serialises Mix with the other calls
/// (Audio locks the device around them).
class AudioMixer {
public:
    /// Enough for the overlaps of a frantic moment (count-up ticks over an explosion's tail).
    static constexpr int VoiceCount = 8;

    /// Starts `clip` on a free voice; when all are busy, the voice nearest its end gives way.
    void Play(std::shared_ptr<const AudioClip> clip, float gain = 1.0f);
    static constexpr size_t Forever = SIZE_MAX;

    /// The looping voice plays `clip` over and over; null stops it. Asking again for the clip that is
    /// already looping keeps its place, so a caller may ask every frame. The loop stops by itself
    /// after `holdSamples` more samples unless asked again before: a holder that stops asking (its
    /// frames no longer come: a paused or stalled game) fades out of hearing on the device's clock.
    void SetLoop(std::shared_ptr<const AudioClip> clip, float gain = 1.0f, size_t holdSamples = Forever);
    const AudioClip* Loop() const { return loop_.clip.get(); }
    /// Stops every voice and the loop.
    void StopAll();

    /// Master gain, clamped to [0, 1].
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    /// Muted, the voices still advance (a clip muted halfway does not resume later), but the output
    /// is silence.
    void SetMuted(bool muted) { muted_ = muted; }
    bool Muted() const { return muted_; }

    /// One-shot voices still playing.
    int ActiveVoices() const;

    /// Overwrites `out` with the next samples; the sum is clamped to [-1, 1].
    void Mix(std::span<float> out);
    /// The same as 16-bit samples, for the device.
    void Mix(std::span<int16_t> out);

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        size_t position = 0;
        float gain = 1.0f;
    };
    float Next();

    std::array<Voice, VoiceCount> voices_;
    Voice loop_;
    size_t loopLeft_ = Forever;
    float volume_ = 1.0f;
    bool muted_ = false;
};

}  // namespace engine
