/*
 * Plays an AudioMixer through an SDL audio device. Open starts the audio subsystem, opens the
 * device and lets it run; from then on SDL calls Pull from its own thread whenever it needs
 * samples. The mixer is held by raw pointer and must outlive the output.
 */
#include "engine/audio/AudioOutput.h"

#include <SDL.h>

#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

namespace {
// About 23 ms at 44.1 kHz: short enough that a pickup sounds with its flash.
constexpr Uint16 BufferSamples = 1024;

class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput(SDL_AudioDeviceID device, std::string driver)
        : device_(device), driver_(std::move(driver)) {}
    ~SdlAudioOutput() override {
        // Closing the device ends the callbacks, so it comes before the subsystem is shut down.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // While the lock is held SDL does not run Pull, so the mixer can be changed between Lock and
    // Unlock.
    void Lock() override { SDL_LockAudioDevice(device_); }
    void Unlock() override { SDL_UnlockAudioDevice(device_); }
    std::string Driver() const override { return driver_; }

private:
    SDL_AudioDeviceID device_;
    std::string driver_;
};

void Pull(void* mixer, Uint8* stream, int bytes) {
    // SDL gives the buffer size in bytes: 2048 bytes are 1024 mono samples.
    static_cast<AudioMixer*>(mixer)->Mix(
        std::span<int16_t>(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t)));
}
}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(AudioMixer& mixer, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = AudioClip::SampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = BufferSamples;
    wanted.callback = Pull;
    wanted.userdata = &mixer;
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer's format holds.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0) {
        error = SDL_GetError();
        // Balances the SDL_InitSubSystem above, as no object exists whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    auto output = std::make_unique<SdlAudioOutput>(device, driver != nullptr ? driver : "unknown");
    // SDL opens devices paused; the callback starts only here, once the output object exists.
    SDL_PauseAudioDevice(device, 0);
    return output;
}

}  // namespace engine
