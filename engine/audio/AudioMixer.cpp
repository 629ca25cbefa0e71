/*
 * Mixes one-shot voices and a single looping clip into one stream of samples. Play and SetLoop
 * only set up state; Next advances it by one sample, and both Mix overloads pull from Next.
 * Nothing here locks, so a caller that mixes from an audio callback has to keep the other calls
 * out while Mix runs.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

void AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float gain) {
    if (!clip || clip->Length() == 0)
        return;
    Voice* chosen = nullptr;
    size_t leastLeft = SIZE_MAX;
    for (Voice& voice : voices_) {
        if (!voice.clip) {
            chosen = &voice;
            break;
        }
        // With no voice free, the one closest to its end is cut off; on a tie the earlier voice
        // goes.
        const size_t left = voice.clip->Length() - voice.position;
        if (left < leastLeft) {
            leastLeft = left;
            chosen = &voice;
        }
    }
    chosen->clip = std::move(clip);
    chosen->position = 0;
    chosen->gain = gain;
}

void AudioMixer::SetLoop(std::shared_ptr<const AudioClip> clip, float gain, size_t holdSamples) {
    loop_.gain = gain;
    loopLeft_ = holdSamples;
    // The clip already looping plays on from its position, with only its gain and hold time
    // renewed.
    if (clip == loop_.clip)
        return;
    loop_.position = 0;
    loop_.clip = clip && clip->Length() > 0 ? std::move(clip) : nullptr;
}

void AudioMixer::StopAll() {
    for (Voice& voice : voices_)
        voice = Voice{};
    loop_ = Voice{};
}

void AudioMixer::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

int AudioMixer::ActiveVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

float AudioMixer::Next() {
    float sum = 0.0f;
    for (Voice& voice : voices_) {
        if (!voice.clip)
            continue;
        sum += voice.clip->Samples()[voice.position] * voice.gain;
        // A finished voice is emptied at once, so position stays below Length for each voice with
        // a clip.
        if (++voice.position == voice.clip->Length())
            voice = Voice{};
    }
    // A hold of 2 gives exactly two more samples: the count goes 2, 1, 0, and the loop is dropped
    // on the third call.
    if (loop_.clip && loopLeft_ != Forever && loopLeft_-- == 0)
        loop_ = Voice{};
    if (loop_.clip) {
        sum += loop_.clip->Samples()[loop_.position] * loop_.gain;
        if (++loop_.position == loop_.clip->Length())
            loop_.position = 0;
    }
    // Muting only silences the result; positions have already moved on, so sound resumes where it
    // would have been.
    return muted_ ? 0.0f : std::clamp(sum * volume_, -1.0f, 1.0f);
}

void AudioMixer::Mix(std::span<float> out) {
    for (float& sample : out)
        sample = Next();
}

void AudioMixer::Mix(std::span<int16_t> out) {
    for (int16_t& sample : out)
        sample = static_cast<int16_t>(Next() * 32767.0f);
}

}  // namespace engine
