// What the SDL back end lets go of when the window comes back: presses lifted while it was away.
#include "engine/input/SdlInput.h"

#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace engine {
namespace {

/// The devices as a test says they are.
struct FakeDevices : SdlInput::DeviceState {
    // Two separate answers on purpose: button is what the device really does, sdlButton what SDL
    // has on record. The tests clear only button to stage a lift that SDL never reported, so the
    // two then disagree.
    bool button = false;
    bool sdlButton = false;
    // Holds SDL key codes such as SDLK_SPACE, not the engine's KeyCode.
    std::set<std::int32_t> keys;
    // Holds SDL's own finger ids (77 and 78 below), not the small numbers that the engine's
    // touches carry.
    std::set<std::int64_t> fingers;
    bool LeftButtonDown() const override { return button; }
    bool SdlCountsLeftButtonDown() const override { return sdlButton; }
    bool KeyDown(std::int32_t sdlKey) const override { return keys.count(sdlKey) != 0; }
    bool FingerDown(std::int64_t id) const override { return fingers.count(id) != 0; }
};

SDL_Event MouseButton(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The state mask claims a held left button whatever the fake devices say. That is how a stale
// record looks in a motion event, and the drag test below depends on it.
SDL_Event Motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    return event;
}

// SDL gives finger positions as fractions of the window, so every finger here sits in the middle.
SDL_Event Finger(Uint32 type, SDL_FingerID id) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = 0.5f;
    event.tfinger.y = 0.5f;
    return event;
}

// For SDL_APP_DIDENTERFOREGROUND the type alone tells the story, so callers pass 0 as the window
// event.
SDL_Event Return(Uint32 type, Uint8 windowEvent) {
    SDL_Event event{};
    event.type = type;
    event.window.event = windowEvent;
    return event;
}

// Events are handed straight to SdlInput, without SDL's queue, and Frame() then makes them
// readable through the input system. The parameter exists only in TEST_P tests; the TEST_F tests
// on this fixture run once and must not call GetParam().
class SdlWindowReturn : public ::testing::TestWithParam<SDL_Event> {
protected:
    // The screen size is global, so it is saved here and put back in TearDown to keep it from
    // leaking into other tests. The pointer check below needs the height of 1280.
    void SetUp() override {
        savedWidth_ = Screen::Width();
        savedHeight_ = Screen::Height();
        Screen::SetSize(720, 1280);
    }
    void TearDown() override { Screen::SetSize(savedWidth_, savedHeight_); }
    void Frame() {
        clock += 1.0 / 60.0;
        input.ApplyFrame(clock);
    }

    InputSystem input;
    // Must stay declared before sdl, which is given its address and is built after it and
    // destroyed before it.
    FakeDevices devices;
    SdlInput sdl{input, &devices};
    double clock = 0.0;

private:
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

TEST_P(SdlWindowReturn, LetsGoOfWhatWasLiftedMeanwhileAndKeepsWhatIsStillDown) {
    devices.button = true;
    devices.sdlButton = true;
    devices.keys = {SDLK_SPACE, SDLK_LEFT};
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    sdl.HandleEvent(Key(SDL_KEYDOWN, SDLK_SPACE));
    sdl.HandleEvent(Key(SDL_KEYDOWN, SDLK_LEFT));
    Frame();
    ASSERT_TRUE(input.PrimaryHeld());

    // Away, the button and the space bar are let go, and nothing says so.
    devices.button = false;
    // Only the space bar leaves the set, and sdlButton stays true: SDL has not noticed the lift of
    // the button.
    devices.keys = {SDLK_LEFT};
    sdl.HandleEvent(GetParam());
    Frame();
    EXPECT_FALSE(input.PrimaryHeld());
    EXPECT_TRUE(input.PrimaryUp());
    EXPECT_TRUE(input.PrimaryCancelled()) << "a lift nobody saw clicks no button";
    EXPECT_TRUE(input.KeyReleased(KeyCode::Space));
    EXPECT_TRUE(input.KeyHeld(KeyCode::LeftArrow));

    // SDL still counts the button down, so it drops the next press and reports only its release:
    // that is the tap it was.
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 300, 400));
    // One release event has to give both edges in the same frame, which is why down and up are
    // both expected below.
    Frame();
    EXPECT_TRUE(input.PrimaryDown());
    EXPECT_TRUE(input.PrimaryUp());
    EXPECT_FALSE(input.PrimaryCancelled());
    // SDL counts y from the top and the engine from the bottom: 400 becomes 1280 - 400 = 880.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(300.0f, 1280.0f - 400.0f));
    // With SDL's record right again, a release without a press is nothing.
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 300, 400));
    // The fake devices did not change between the two releases, so the different outcome has to
    // come from what the input code itself remembers.
    Frame();
    EXPECT_FALSE(input.PrimaryDown());
    EXPECT_FALSE(input.PrimaryUp());
}

INSTANTIATE_TEST_SUITE_P(Returns, SdlWindowReturn,
                         ::testing::Values(Return(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN),
                                           Return(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED),
                                           Return(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED),
                                           Return(SDL_APP_DIDENTERFOREGROUND, 0)),
                         [](const auto& test) {
                             // The index follows the order of the values above, so a value added
                             // or moved there needs its case here. A fifth value would fall into
                             // default and repeat the name "Foreground", while test names must be
                             // unique.
                             switch (test.index) {
                                 case 0:
                                     return std::string("Shown");
                                 case 1:
                                     return std::string("Restored");
                                 case 2:
                                     return std::string("FocusGained");
                                 default:
                                     return std::string("Foreground");
                             }
                         });

TEST_F(SdlWindowReturn, AFingerLiftedMeanwhileIsCancelledAndOneStillDownStays) {
    devices.fingers = {77, 78};
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 77));  // finger 0, the primary pointer
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 78));  // finger 1
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    devices.fingers = {78};
    sdl.HandleEvent(Return(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED));
    Frame();
    // The cancelled finger still counts for the one frame that reports its end; it is gone in the
    // next.
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Cancelled);
    EXPECT_TRUE(input.PrimaryCancelled());
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    // The remaining touch moves to index 0 but keeps finger id 1, so an index does not identify a
    // finger across frames.
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
}

TEST_F(SdlWindowReturn, AHeldDragAfterALostReleaseIsAPressAndAStillHeldButtonIsKept) {
    devices.button = true;
    devices.sdlButton = true;
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    Frame();
    sdl.HandleEvent(Return(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED));
    Frame();
    EXPECT_TRUE(input.PrimaryHeld()) << "the button is still down: nothing is let go";
    EXPECT_FALSE(input.PrimaryUp());

    // sdlButton stays true, which sets up the stale record for the motion that follows.
    devices.button = false;
    sdl.HandleEvent(Return(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN));
    Frame();
    EXPECT_FALSE(input.PrimaryHeld());
    // The next press SDL drops; the drag that follows with the button down presses where it is.
    sdl.HandleEvent(Motion(150, 250));
    Frame();
    EXPECT_FALSE(input.PrimaryHeld()) << "SDL's stale record of the button is no press";
    devices.button = true;
    // The same kind of event as before; only the device's answer has changed, and that alone turns
    // the motion into a press.
    sdl.HandleEvent(Motion(160, 260));
    Frame();
    EXPECT_TRUE(input.PrimaryDown());
    EXPECT_TRUE(input.PrimaryHeld());
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 170, 270));
    Frame();
    EXPECT_TRUE(input.PrimaryUp());
    EXPECT_FALSE(input.PrimaryCancelled());
}

}  // namespace
}  // namespace engine
