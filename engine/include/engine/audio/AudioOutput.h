#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioMixer;

/// The sound device that pulls samples from a mixer on its own thread. One back end per platform
/// fills Open (SdlAudioOutput.cpp); SDL is included there only. The mixer must outlive the output.
class AudioOutput {
public:
    /// Opens the default device, mono 16-bit at AudioClip::SampleRate, and starts it; null, with the
    /// reason in `error`, when there is no device (no audio driver, a headless machine, CI).
    static std::unique_ptr<AudioOutput> Open(AudioMixer& mixer, std::string& error);

    virtual ~AudioOutput() = default;
    /// Held around every change to the mixer from the main thread, so the device never mixes half a
    /// change.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    /// The driver in use ("pulseaudio", "alsa", "dummy").
    virtual std::string Driver() const = 0;
};

}  // namespace engine
