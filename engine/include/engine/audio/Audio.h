#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;

/// The game's sound: one process-wide mixer and, once allowed, the device it plays through. The device
/// opens lazily, at the first sound after AllowDevice(true); until then (headless runs, tests) and when
/// opening fails (no driver, no device: logged once) every call is a silent no-op apart from the
/// counts, which tell tests what the game asked to hear. Main thread only; the device's own thread
/// only ever sees the mixer, under the device's lock.
class Audio {
public:
    /// The executable allows a device in a windowed run; nothing opens before.
    static void AllowDevice(bool allow);
    static bool DeviceOpen();
    /// The driver of the open device, or empty.
    static std::string Driver();

    static void Play(const std::shared_ptr<const AudioClip>& clip, float gain = 1.0f);
    /// Makes the entry that counts the clip's starts (Started), so that its first start, in a frame,
    /// allocates nothing. Games call it for their clips while loading.
    static void Prepare(const std::shared_ptr<const AudioClip>& clip);
    /// Keeps `clip` on the looping voice through this frame; asked every frame it loops on, and it
    /// stops at the end of the first frame in which nobody asked (its caller went, or was disabled),
    /// or, when no frame ends (a stalled or sleeping loop), a quarter second after the last ask.
    static void HoldLoop(const std::shared_ptr<const AudioClip>& clip, float gain = 1.0f);
    /// The name of the clip looping now, or empty.
    static std::string_view Looping();

    static void SetMuted(bool muted);
    static bool Muted();
    static void SetVolume(float volume);

    /// How often a clip of this name was played (a held loop counts once per start).
    static int Started(std::string_view name);

    /// Called by the engine at the end of every frame: lets go of a loop nobody held.
    static void EndFrame();
    /// Stops every sound and closes the device; counts and mute are kept.
    static void Close();
    /// Close, forget the counts and unmute; tests call it between cases.
    static void Reset();
};

}  // namespace engine
