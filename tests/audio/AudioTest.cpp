// The process-wide sound front end: no device unless allowed, a missing device is a silent no-op
// logged once, the dummy driver plays harmlessly, and a held loop lasts only while it is held.
#include "engine/audio/Audio.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// The front end's state is static and shared by the whole process, so it is reset before and after
// each test; otherwise counts, mute state or an open device would leak into the next one.
class AudioFrontEnd : public ::testing::Test {
protected:
    AudioFrontEnd() { Audio::Reset(); }
    ~AudioFrontEnd() override {
        Audio::AllowDevice(false);
        Audio::Reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    std::shared_ptr<const AudioClip> blip =
        std::make_shared<AudioClip>("blip", std::vector<float>(441, 0.2f));
    std::shared_ptr<const AudioClip> hum = std::make_shared<AudioClip>("hum", std::vector<float>(441, 0.1f));
    // As a member it exists before the constructor body runs, so lines logged by that first reset
    // would be captured too.
    LogCapture log;
};

// Starts are counted by clip name even when nothing can be heard, which lets tests check sounds
// without a device.
TEST_F(AudioFrontEnd, WithoutAllowingNoDeviceOpensAndPlaysAreOnlyCounted) {
    Audio::Play(blip);
    Audio::Play(blip);
    Audio::HoldLoop(hum);
    EXPECT_FALSE(Audio::DeviceOpen());
    EXPECT_EQ(Audio::Started("blip"), 2);
    EXPECT_EQ(Audio::Started("hum"), 1);
    EXPECT_EQ(Audio::Started("other"), 0);
    EXPECT_TRUE(log.Lines().empty()) << "nothing tried, nothing to say";
}

TEST_F(AudioFrontEnd, AMissingDriverIsLoggedOnceAndEverySoundIsASilentNoOp) {
    // Set before the first sound, because SDL looks at this variable when audio is opened.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::AllowDevice(true);
    Audio::Play(blip);
    Audio::HoldLoop(hum);
    Audio::EndFrame();
    // Another sound after the failure: it is still counted, but adds no second log line.
    Audio::Play(blip);
    Audio::SetMuted(true);
    EXPECT_FALSE(Audio::DeviceOpen());
    EXPECT_EQ(Audio::Started("blip"), 2);
    ASSERT_EQ(log.Lines().size(), 1u);
    // Compares only the start of the line, as the text in the parentheses may vary.
    EXPECT_EQ(log.Lines()[0].rfind("Audio: no sound device (", 0), 0u) << log.Lines()[0];
    EXPECT_TRUE(Audio::Muted());
}

TEST_F(AudioFrontEnd, TheDummyDriverOpensOnTheFirstSoundAndPlaysHarmlessly) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::AllowDevice(true);
    EXPECT_FALSE(Audio::DeviceOpen()) << "opened lazily";
    Audio::Play(blip);
    ASSERT_TRUE(Audio::DeviceOpen());
    EXPECT_EQ(Audio::Driver(), "dummy");
    EXPECT_TRUE(log.Contains("Audio: playing through dummy"));
    Audio::HoldLoop(hum);
    Audio::SetMuted(true);
    Audio::SetVolume(0.5f);
    Audio::EndFrame();
    Audio::Close();
    EXPECT_FALSE(Audio::DeviceOpen());
    EXPECT_TRUE(Audio::Muted()) << "closing keeps the mute state";
}

// The main thread changes the mixer (plays, holds, mutes, sets the volume) while the dummy driver's
// callback thread mixes from it. Under ThreadSanitizer (the tsan preset) a change made without the
// device's lock is a reported race; in other builds this is a plain use of the device.
TEST_F(AudioFrontEnd, TheMainThreadChangesTheMixWhileTheCallbackThreadMixesIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::AllowDevice(true);
    Audio::Play(blip);
    ASSERT_TRUE(Audio::DeviceOpen());
    // The dummy driver pulls a buffer about every 23 ms: a quarter of a second is some ten callbacks.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    for (int frame = 0; std::chrono::steady_clock::now() < end; ++frame) {
        Audio::Play(blip, 0.5f);
        Audio::HoldLoop(frame % 2 == 0 ? hum : blip);
        Audio::SetMuted(frame % 7 == 0);
        Audio::SetVolume(static_cast<float>(frame % 10) / 10.0f);
        Audio::EndFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Audio::Close();
    EXPECT_FALSE(Audio::DeviceOpen());
}

// HoldLoop has to be called again in each frame. The third EndFrame has no hold before it, so the
// loop stops there, and the next hold counts as a new start.
TEST_F(AudioFrontEnd, AHeldLoopStopsAtTheEndOfTheFirstFrameNobodyHeldIt) {
    Audio::HoldLoop(hum);
    Audio::EndFrame();
    EXPECT_EQ(Audio::Looping(), "hum") << "held in this frame";
    Audio::HoldLoop(hum);
    Audio::EndFrame();
    EXPECT_EQ(Audio::Looping(), "hum");
    EXPECT_EQ(Audio::Started("hum"), 1) << "held on, not restarted";
    Audio::EndFrame();
    EXPECT_EQ(Audio::Looping(), "");
    Audio::HoldLoop(hum);
    EXPECT_EQ(Audio::Started("hum"), 2) << "a new start";
    Audio::HoldLoop(blip);
    EXPECT_EQ(Audio::Looping(), "blip") << "another clip takes the looping voice";
}

}  // namespace
