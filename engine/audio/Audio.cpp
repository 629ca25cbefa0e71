#include "engine/audio/Audio.h"

#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// A held loop lasts this long on the device's clock without a new hold: several frames even at a low
// frame rate, and short enough that a hiss stops soon after the game stops asking (paused, asleep).
constexpr size_t LoopLease = AudioClip::SampleRate / 4;

struct State {
    AudioMixer mixer;
    std::unique_ptr<AudioOutput> output;
    bool allowed = false;
    bool failed = false;  // tried once and found no device: stay silent, log no more
    std::shared_ptr<const AudioClip> loop;
    bool loopHeld = false;
    std::map<std::string, int, std::less<>> started;
};

State& Current() {
    static State state;
    return state;
}

/// The device's output, opening it on first use; null when there is none.
AudioOutput* Device() {
    State& s = Current();
    if (s.output || !s.allowed || s.failed)
        return s.output.get();
    std::string error;
    s.output = AudioOutput::Open(s.mixer, error);
    if (!s.output) {
        s.failed = true;
        Log::Write("Audio: no sound device (" + error + "), playing silently");
    } else {
        Log::Write("Audio: playing through " + s.output->Driver());
    }
    return s.output.get();
}

/// Changes the mixer under the device's lock when a device is open (it never opens one).
template <class Change>
void Locked(Change change) {
    AudioOutput* output = Current().output.get();
    if (output != nullptr)
        output->Lock();
    change(Current().mixer);
    if (output != nullptr)
        output->Unlock();
}
}  // namespace

void Audio::AllowDevice(bool allow) {
    Current().allowed = allow;
    if (!allow)
        Close();
}

bool Audio::DeviceOpen() {
    return Current().output != nullptr;
}

std::string Audio::Driver() {
    return Current().output ? Current().output->Driver() : std::string();
}

void Audio::Play(const std::shared_ptr<const AudioClip>& clip, float gain) {
    if (!clip)
        return;
    ++Current().started[clip->Name()];
    // Without a device nobody pulls the mixer, so nothing is queued that could play late.
    if (Device() != nullptr)
        Locked([&](AudioMixer& mixer) { mixer.Play(clip, gain); });
}

void Audio::Prepare(const std::shared_ptr<const AudioClip>& clip) {
    if (clip)
        Current().started.try_emplace(clip->Name(), 0);
}

void Audio::HoldLoop(const std::shared_ptr<const AudioClip>& clip, float gain) {
    State& s = Current();
    s.loopHeld = clip != nullptr;
    if (clip != s.loop) {
        s.loop = clip;
        if (clip)
            ++s.started[clip->Name()];
    }
    if (Device() != nullptr)
        Locked([&](AudioMixer& mixer) { mixer.SetLoop(clip, gain, LoopLease); });
}

std::string_view Audio::Looping() {
    return Current().loop ? std::string_view(Current().loop->Name()) : std::string_view();
}

void Audio::SetMuted(bool muted) {
    Locked([&](AudioMixer& mixer) { mixer.SetMuted(muted); });
}

bool Audio::Muted() {
    return Current().mixer.Muted();
}

void Audio::SetVolume(float volume) {
    Locked([&](AudioMixer& mixer) { mixer.SetVolume(volume); });
}

int Audio::Started(std::string_view name) {
    const auto& started = Current().started;
    const auto it = started.find(name);
    return it != started.end() ? it->second : 0;
}

void Audio::EndFrame() {
    State& s = Current();
    if (s.loop && !s.loopHeld)
        HoldLoop(nullptr);
    s.loopHeld = false;
}

void Audio::Close() {
    State& s = Current();
    s.output.reset();
    s.mixer.StopAll();
    s.loop = nullptr;
    s.loopHeld = false;
}

void Audio::Reset() {
    Close();
    State& s = Current();
    s.started.clear();
    s.failed = false;
    s.mixer.SetMuted(false);
    s.mixer.SetVolume(1.0f);
}

}  // namespace engine
