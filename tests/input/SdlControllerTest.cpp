#include "engine/input/SdlInput.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/support/Systems.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

/// A game controller that SDL makes up in memory (its virtual joystick driver), so that the test plays
/// the whole road of a real pad: SDL reports the device and its buttons and axes as events, SdlInput
/// turns them into input events, and the frame's input is read through Input.
class SdlControllerTest : public ::testing::Test {
protected:
    static constexpr double FrameTime = 1.0 / 60.0;

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(deviceIndex_, 0) << SDL_GetError();
        Frame();  // SDL reports the pad; SdlInput opens it
        joystick_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex_));
        ASSERT_NE(joystick_, nullptr) << "the pad that SDL reported was opened";
    }
    void TearDown() override {
        SDL_JoystickDetachVirtual(deviceIndex_);
        Frame();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    /// Everything SDL has to say goes through SdlInput, then the frame's input applies.
    void Frame() {
        SDL_GameControllerUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
            sdl.HandleEvent(event);
        clock += FrameTime;
        input.ApplyFrame(clock);
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
        Frame();
    }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
        Frame();
    }
    /// The right trigger pulled by this fraction of its travel (the pad's axis runs over its whole
    /// range, which SDL reports to the game as 0..32767).
    void Trigger(float fraction) {
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, static_cast<Sint16>(-32768.0f + fraction * 65535.0f));
    }

    EngineContext context{testing_support::Only({.input = true})};
    InputSystem& input = *context.Input();  // stepped here, not by the engine's frames
    SdlInput sdl{input};
    double clock = 0.0;
    int deviceIndex_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlControllerTest, TheLeftStickFeedsTheAxesWithForwardUp) {
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    EXPECT_FLOAT_EQ(Input::AxisRaw("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::AxisRaw("Vertical"), 1.0f);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 4000);  // resting a little off centre
    EXPECT_FLOAT_EQ(Input::AxisRaw("Horizontal"), 0.0f);
}

TEST_F(SdlControllerTest, ButtonsAndTheTriggerPressTheKeysTheyStandFor) {
    struct Case {
        const char* control;
        SDL_GameControllerButton button;  // SDL_CONTROLLER_BUTTON_INVALID: the right trigger
        KeyCode key;
    };
    const Case cases[] = {
        {"A", SDL_CONTROLLER_BUTTON_A, KeyCode::Space},
        {"right trigger", SDL_CONTROLLER_BUTTON_INVALID, KeyCode::Space},
        {"B", SDL_CONTROLLER_BUTTON_B, KeyCode::LeftShift},
        {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::LeftShift},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.control);
        if (row.button == SDL_CONTROLLER_BUTTON_INVALID) {
            Trigger(0.45f);
            EXPECT_FALSE(Input::KeyHeld(row.key)) << "less than half of the travel is no press";
            Trigger(0.9f);
        } else {
            Button(row.button, true);
        }
        EXPECT_TRUE(Input::KeyPressed(row.key));
        EXPECT_TRUE(Input::KeyHeld(row.key));
        Frame();
        EXPECT_FALSE(Input::KeyPressed(row.key)) << "a press is one frame";
        EXPECT_TRUE(Input::KeyHeld(row.key));
        if (row.button == SDL_CONTROLLER_BUTTON_INVALID) {
            Trigger(0.4f);
            EXPECT_TRUE(Input::KeyHeld(row.key)) << "easing off a little still holds";
            Trigger(0.0f);
        } else {
            Button(row.button, false);
        }
        EXPECT_TRUE(Input::KeyReleased(row.key));
        EXPECT_FALSE(Input::KeyHeld(row.key));
    }
    Button(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_FALSE(Input::KeyHeld(KeyCode::Space) || Input::KeyHeld(KeyCode::LeftShift))
        << "X stands for no key";
}

TEST_F(SdlControllerTest, TwoControlsOfOneKeyHoldItUntilBothAreLetGo) {
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Trigger(1.0f);
    EXPECT_FALSE(Input::KeyPressed(KeyCode::Space)) << "already held by A";
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(Input::KeyHeld(KeyCode::Space)) << "the trigger still holds it";
    Trigger(0.0f);
    EXPECT_TRUE(Input::KeyReleased(KeyCode::Space));
}

TEST_F(SdlControllerTest, AnUnpluggedControllerLetsGoOfItsKeysAndCentresTheStick) {
    Button(SDL_CONTROLLER_BUTTON_B, true);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
    ASSERT_TRUE(Input::KeyHeld(KeyCode::LeftShift));
    SDL_JoystickDetachVirtual(deviceIndex_);
    Frame();
    EXPECT_FALSE(Input::KeyHeld(KeyCode::LeftShift));
    EXPECT_FLOAT_EQ(Input::AxisRaw("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace engine
